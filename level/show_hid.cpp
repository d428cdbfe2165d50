#include "level/show_hid.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene_object.h"

void ShowHid::Start() {
  platform::Log::Info(Object().Name());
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
    co_await platform::Wait{timeBeforeHid};
    part = platform ? platform->visiblePlatform.Get() : nullptr;
    if (part) {
      part->SetActive(false);
      if (auto* box = part->GetComponent<platform::BoxCollider2D>()) box->SetTrigger(true);
    }
    co_await platform::Wait{timeBeforeShow};
  }
}
