#include "obstacles/shooter.h"

#include <cmath>

#include "level/platform_maker.h"
#include "obstacles/obstacle_trigger.h"
#include "obstacles/shell_prefabs.h"
#include "platform/engine.h"
#include "platform/log.h"

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

ObstacleTrigger* Shooter::GetObstacleTrigger() const {
  return obstacleTrigger_.Get();
}

void Shooter::SetObstacleTrigger(ObstacleTrigger* zone) {
  obstacleTrigger_ = zone;
}

void Shooter::StartCD() {
  StartRoutine(CorStartCD());
}

platform::Routine Shooter::CorStartCD() {
  throwAbilityInCd = true;
  platform::Handle<SceneObject> held = HeldInCooldown();
  // Hiding the shooter's own object (or an ancestor) would end this routine and leave
  // the shooter cooling down for good.
  if (held && (held.Get() == &Object() || Object().IsDescendantOf(held.Get()))) {
    platform::Log::Error(platform::Excerpt(Object().Path()) +
                         ": the object hidden in the cooldown, " + platform::Excerpt(held->Path()) +
                         ", holds the shooter itself; it is not hidden");
    held = nullptr;
  }
  if (held) held->SetActive(false);
  co_await platform::Wait{cdTime};
  throwAbilityInCd = false;
  if (held) held->SetActive(true);
}

Vec3 Shooter::ShellStart() const {
  return shellInitPosition ? shellInitPosition->Position() : Object().Position();
}

SceneObject* Shooter::NewShellAt(Vec3 at) {
  return NewShell(GetEngine(), shellPrefabs, at, &PlatformMaker::Random());
}

bool Shooter::StepTowards(SceneObject& shell, Vec2 target, float speed, float arrival,
                          bool noseFirst) const {
  const Vec3 at = shell.Position();
  const Vec2 d = target - at.xy();
  const float dist = d.Length();
  if (dist <= arrival) return false;
  const float step = speed * GetEngine().GetTime().deltaTime;
  // At speed 5 and a 0.02 s frame the step is 0.1; a longer step than the distance left lands
  // exactly on the target.
  const Vec2 next = step >= dist ? target : at.xy() + d * (step / dist);
  shell.SetPosition({next.x, next.y, 0});
  // Straight up is 90 degrees from atan2, giving rotation 0; flight to the right gives -90.
  if (noseFirst) shell.SetLocalEuler({0, 0, std::atan2(d.y, d.x) * platform::kRadToDeg - 90.0f});
  return true;
}
