#include "level/show_hid.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene_object.h"

void ShowHid::Start() {
  platform::Log::Debug(platform::Excerpt(Object().Name()));
  if (platform && platform->visiblePlatform)
    if (auto* r = platform->visiblePlatform->GetComponent<platform::WorldRenderer>())
      r->OwnMaterial()->color = kTint;
  StartRoutine(SowHid());
}

platform::Routine ShowHid::SowHid() {
  for (;;) {
    platform::SceneObject* part = platform ? platform->visiblePlatform.Get() : nullptr;
    // A platform a booster stands in for keeps its part hidden.
    if (part && platform->canJump) part->SetActive(true);
    cycleStart_ = GetEngine().GetTime().time;
    co_await platform::Wait{timeBeforeHid};
    // Looked up again because the platform or its part may have been destroyed during the wait.
    part = platform ? platform->visiblePlatform.Get() : nullptr;
    if (part && !BelowView()) {
      part->SetActive(false);
      if (auto* box = part->GetComponent<platform::BoxCollider2D>()) box->SetTrigger(true);
    }
    co_await platform::Wait{timeBeforeShow};
  }
}

bool ShowHid::ShownAt(double t) const {
  if (cycleStart_ < 0) return true;
  const double period = static_cast<double>(timeBeforeHid) + timeBeforeShow;
  if (!(period > 0)) return true;
  // With 2 s shown, 1 s hidden and a cycle begun at 10, t = 14.5 gives phase 1.5, shown, and t =
  // 12.5 gives 2.5, hidden.
  const double phase = std::fmod(t - cycleStart_, period);
  return phase >= 0 && phase < timeBeforeHid;
}

void ShowHid::Update() {
  platform::SceneObject* part = platform ? platform->visiblePlatform.Get() : nullptr;
  if (part && !part->ActiveSelf() && platform->canJump && BelowView()) part->SetActive(true);
}

bool ShowHid::BelowView() const {
  const platform::Camera* cam = platform::Camera::Main();
  if (!cam || !platform || !platform->visiblePlatform) return false;
  const auto* box = platform->visiblePlatform->GetComponent<platform::BoxCollider2D>();
  // Without a box the part's position stands in for its top edge.
  const float top = box ? box->WorldBounds().max.y : platform->visiblePlatform->Position().y;
  return top < cam->ViewBottom();
}
