#include "meta/show_in_use.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/game_types.h"
#include "meta/game_scenes_manager.h"
#include "meta/settings_page.h"
#include "meta/shop_managers.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/ui/ui_element.h"

bool ParseEnum(std::string_view name, InUseKind& out) {
  if (name == "Theme") out = InUseKind::Theme;
  else if (name == "Granny") out = InUseKind::Granny;
  else return false;
  return true;
}

void ShowInUse::DeclareFields(platform::FieldList<ShowInUse>& f) {
  f.Add("kind", &ShowInUse::kind);
  f.Add("fallback", &ShowInUse::fallback);
}

std::string ShowInUse::NameInUse() const {
  if (kind == InUseKind::Granny)
    return std::string(NameOf(ShopPlayerManager::GetActivePlayerTypeId()));
  return std::string(NameOf(GameScenesManager::GetChoosedScene()));
}

void ShowInUse::Show() {
  const std::string name = NameInUse();
  if (name == shown_) return;
  const auto& children = Object().Children();
  const bool present = std::any_of(children.begin(), children.end(),
                                   [&](const platform::SceneObject* c) { return c->Name() == name; });
  if (!present && reported_ != name) {
    reported_ = name;
    platform::Log::Error(platform::Excerpt(Object().Path()) + ": no child for \"" +
                         platform::Excerpt(name) + "\"; showing \"" + platform::Excerpt(fallback) +
                         "\"");
  }
  const std::string& wanted = present ? name : fallback;
  for (platform::SceneObject* c : children) c->SetActive(c->Name() == wanted);
  shown_ = name;
}

void MenuBounce::DeclareFields(platform::FieldList<MenuBounce>& f) {
  f.Add("height", &MenuBounce::height);
  f.Add("period", &MenuBounce::period);
  f.Add("squash", &MenuBounce::squash);
}

void MenuBounce::OnCreate() {
  if (auto* ui = Object().GetComponent<platform::UiElement>()) ground_ = ui->offset;
  scale_ = Object().LocalScale();
}

void MenuBounce::Update() {
  auto* ui = Object().GetComponent<platform::UiElement>();
  if (!ui || !(period > 0)) return;
  if (SettingsPage::ReduceMotion()) {
    ui->offset = ground_;
    Object().SetLocalScale(scale_);
    return;
  }
  const double t =
      std::fmod(GetEngine().GetTime().unscaledTime, static_cast<double>(period)) / period;
  // A hop is half a sine, up and down once a period; the squash peaks at the landing and
  // fades within the first and the last tenth of the period.
  const float up = height * static_cast<float>(std::sin(t * std::numbers::pi));
  const float nearGround = static_cast<float>(std::max(0.0, 1.0 - std::min(t, 1.0 - t) * 10.0));
  const float s = std::clamp(squash, 0.0f, 0.3f) * nearGround;
  ui->offset = {ground_.x, ground_.y + up};
  Object().SetLocalScale({scale_.x * (1 + s), scale_.y * (1 - s), scale_.z});
}
