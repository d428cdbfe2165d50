#include "obstacles/default_granny.h"

#include <cmath>

#include "level/platform_maker.h"
#include "meta/sound_effects.h"
#include "obstacles/obstacle_trigger.h"
#include "obstacles/shell_prefabs.h"
#include "obstacles/weapon.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

void DefaultGranny::DeclareFields(platform::FieldList<DefaultGranny>& f) {
  f.Add("shellSpeed", &DefaultGranny::shellSpeed);
  f.Add("goToHidInCd", &DefaultGranny::goToHidInCd);
  f.Add("shellPrefabs", &DefaultGranny::shellPrefabs);
  f.Add("shellInitPosition", &DefaultGranny::shellInitPosition);
  f.Add("cdTime", &DefaultGranny::cdTime);
  f.Add("hitEffect", &DefaultGranny::hitEffect);
}

ObstacleTrigger* DefaultGranny::GetObstacleTrigger() const {
  return obstacleTrigger_.Get();
}

void DefaultGranny::SetObstacleTrigger(ObstacleTrigger* zone) {
  obstacleTrigger_ = zone;
}

void DefaultGranny::StartCD() {
  StartRoutine(CorStartCD());
}

platform::Routine DefaultGranny::CorStartCD() {
  throwAbilityInCd = true;
  SceneObject* held = goToHidInCd.Get();
  // Hiding the shooter's own object (or an ancestor) would end this routine and leave
  // the shooter cooling down for good.
  if (held && (held == &Object() || Object().IsDescendantOf(held))) {
    platform::Log::Error("DefaultGranny: goToHidInCd " + held->Path() +
                         " holds the shooter itself; it is not hidden");
    held = nullptr;
  }
  if (held) held->SetActive(false);
  co_await platform::Wait{cdTime};
  throwAbilityInCd = false;
  if (goToHidInCd && held) goToHidInCd->SetActive(true);
}

SceneObject* DefaultGranny::GetNewShell() {
  const Vec3 at = shellInitPosition ? shellInitPosition->Position() : Object().Position();
  return NewShell(GetEngine(), shellPrefabs, at, PlatformMaker::random.get());
}

void DefaultGranny::MakeShot(SceneObject& target) {
  StartRoutine(CorStartCD());
  if (SceneObject* shell = GetNewShell()) StartRoutine(MoveShellToObstacle(shell, &target));
}

void DefaultGranny::MakeEmptyShot() {
  StartRoutine(CorStartCD());
  if (SceneObject* shell = GetNewShell()) StartRoutine(MoveShellToEmptyPoint(shell));
}

bool DefaultGranny::StepTowards(SceneObject& shell, Vec2 target) const {
  const Vec3 at = shell.Position();
  const Vec2 d = target - at.xy();
  const float dist = d.Length();
  if (dist <= kArrival) return false;
  const float step = shellSpeed * GetEngine().GetTime().deltaTime;
  const Vec2 next = step >= dist ? target : at.xy() + d * (step / dist);
  shell.SetPosition({next.x, next.y, 0});
  // The art's nose is its top: turn it to point along the flight.
  shell.SetLocalEuler({0, 0, std::atan2(d.y, d.x) * platform::kRadToDeg - 90.0f});
  return true;
}

platform::Routine DefaultGranny::MoveShellToEmptyPoint(platform::Handle<SceneObject> shellGO) {
  if (!shellGO) co_return;
  float x = shellGO->Position().x;
  if (ObstacleTrigger* zone = obstacleTrigger_.Get())
    if (const platform::BoxCollider2D* box = zone->Box()) {
      const platform::Bounds2D b = box->WorldBounds();
      x = GetEngine().Random().Range(b.min.x, b.max.x);
    }
  const Vec2 target{x, shellGO->Position().y + kEmptyShotRise};
  while (shellGO && StepTowards(*shellGO, target)) co_await platform::NextFrame{};
  if (shellGO) GetEngine().Destroy(shellGO.Get());
}

platform::Routine DefaultGranny::MoveShellToObstacle(platform::Handle<SceneObject> shellGO,
                                                     platform::Handle<SceneObject> obstacle) {
  while (shellGO && obstacle && StepTowards(*shellGO, obstacle->Position().xy()))
    co_await platform::NextFrame{};
  if (shellGO && obstacle) {
    if (hitEffect) GetEngine().Instantiate(*hitEffect.tpl, obstacle->Position());
    GetEngine().Destroy(obstacle.Get());
    ++Weapon::shellHits;
    SoundEffects::Play(SoundEffects::kHit);
  }
  if (shellGO) GetEngine().Destroy(shellGO.Get());
}

void HitEffect::Start() {
  baseScale_ = Object().LocalScale();
  GetEngine().Destroy(&Object(), lifetime);
}

void HitEffect::Update() {
  age_ += GetEngine().GetTime().deltaTime;
  const float k = platform::Lerp(1.0f, growTo, platform::Clamp01(lifetime > 0 ? age_ / lifetime : 1));
  Object().SetLocalScale({baseScale_.x * k, baseScale_.y * k, baseScale_.z});
}
