#include "core/hud_clearance.h"

#include <algorithm>

#include "core/constants.h"
#include "obstacles/kill_obj.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

void HudClearance::DeclareFields(platform::FieldList<HudClearance>& f) {
  f.Add("readouts", &HudClearance::readouts);
  f.Add("seeThroughAlpha", &HudClearance::seeThroughAlpha);
}

void HudClearance::OnEnable() {
  kept_.clear();
  for (const auto& h : readouts) {
    if (!h) continue;
    platform::UiImage* backing = h->Object().GetComponent<platform::UiImage>();
    kept_.push_back({h, backing, backing ? backing->color.a : 1.0f, false});
  }
}

void HudClearance::OnDisable() {
  for (Kept& k : kept_)
    if (k.backing) k.backing->color.a = k.alpha;
  kept_.clear();
  viewTopInset_ = 0;
}

std::optional<platform::Bounds2D> HudClearance::WorldBox(const platform::UiElement& e) {
  const platform::Camera* cam = platform::Camera::Main();
  if (!cam) return std::nullopt;
  const platform::RectF r = e.ViewRect();
  const platform::Vec3 a =
      cam->ScreenToWorld({platform::Screen::ViewToScreenPoint({r.x, r.y}), 0});
  const platform::Vec3 b =
      cam->ScreenToWorld({platform::Screen::ViewToScreenPoint({r.x + r.w, r.y + r.h}), 0});
  return platform::Bounds2D{{std::min(a.x, b.x), std::min(a.y, b.y)},
                            {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

bool HudClearance::SeeThrough(const platform::UiElement& e) const {
  for (const Kept& k : kept_)
    if (k.element.Get() == &e) return k.seeThrough;
  return false;
}

namespace {

bool Overlap(const platform::Bounds2D& a, const platform::Bounds2D& b) {
  return a.min.x < b.max.x && a.max.x > b.min.x && a.min.y < b.max.y && a.max.y > b.min.y;
}

}  // namespace

void HudClearance::LateUpdate() {
  const platform::Camera* cam = platform::Camera::Main();
  if (!cam) return;
  std::vector<platform::Bounds2D> dangers;
  for (const platform::SceneObject* o : GetEngine().FindWithTag(Vantorel::Constants::TAG_OBST_FIRE)) {
    if (!o->ActiveInHierarchy()) continue;
    const KillObj* kill = o->GetComponent<KillObj>();
    const auto* box = o->GetComponent<platform::BoxCollider2D>();
    if (kill && kill->canKill && box) dangers.push_back(box->WorldBounds());
  }
  float lowest = cam->ViewTop();
  for (Kept& k : kept_) {
    platform::UiElement* e = k.element.Get();
    if (!e || !e->Object().ActiveInHierarchy()) continue;
    const std::optional<platform::Bounds2D> covers = WorldBox(*e);
    if (!covers) continue;
    lowest = std::min(lowest, covers->min.y);
    k.seeThrough = std::any_of(dangers.begin(), dangers.end(),
                               [&](const platform::Bounds2D& d) { return Overlap(d, *covers); });
    if (k.backing) k.backing->color.a = k.seeThrough ? std::min(k.alpha, seeThroughAlpha) : k.alpha;
  }
  viewTopInset_ = cam->ViewTop() - lowest;
}
