#include "obstacles/default_granny.h"

#include "core/play_events.h"
#include "meta/sound_effects.h"
#include "obstacles/obstacle_trigger.h"
#include "obstacles/weapon.h"
#include "platform/engine.h"
#include "platform/physics2d.h"

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

void DefaultGranny::DeclareFields(platform::FieldList<DefaultGranny>& f) {
  DeclareShooterFields(f);
  f.Add("shellSpeed", &DefaultGranny::shellSpeed);
  f.Add("goToHidInCd", &DefaultGranny::goToHidInCd);
  f.Add("hitEffect", &DefaultGranny::hitEffect);
}

SceneObject* DefaultGranny::GetNewShell() {
  return NewShellAt(ShellStart());
}

void DefaultGranny::MakeShot(SceneObject& target) {
  // The cooldown starts before the shell is made, so a shooter without a usable template still
  // cools down.
  StartRoutine(CorStartCD());
  if (SceneObject* shell = GetNewShell()) StartRoutine(MoveShellToObstacle(shell, &target));
}

void DefaultGranny::MakeEmptyShot() {
  StartRoutine(CorStartCD());
  if (SceneObject* shell = GetNewShell()) StartRoutine(MoveShellToEmptyPoint(shell));
}

platform::Routine DefaultGranny::MoveShellToEmptyPoint(platform::Handle<SceneObject> shellGO) {
  if (!shellGO) co_return;
  float x = shellGO->Position().x;
  if (ObstacleTrigger* zone = obstacleTrigger_.Get())
    if (const platform::BoxCollider2D* box = zone->Box()) {
      const platform::Bounds2D b = box->WorldBounds();
      x = GetEngine().Random().Range(b.min.x, b.max.x);
    }
  // The aim point is fixed once: a shell starting at y 3 heads for y 23 even if the zone moves on.
  const Vec2 target{x, shellGO->Position().y + kEmptyShotRise};
  while (shellGO && StepTowards(*shellGO, target, shellSpeed, kArrival, true))
    co_await platform::NextFrame{};
  if (shellGO) GetEngine().Destroy(shellGO.Get());
}

platform::Routine DefaultGranny::MoveShellToObstacle(platform::Handle<SceneObject> shellGO,
                                                     platform::Handle<SceneObject> obstacle) {
  while (shellGO && obstacle &&
         StepTowards(*shellGO, obstacle->Position().xy(), shellSpeed, kArrival, true))
    co_await platform::NextFrame{};
  if (shellGO && obstacle) {
    PlayEvents::OnShellHit.Raise(obstacle->Position().xy());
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
  // With the default fields, age 0.15 of 0.3 gives k = 1.4. A lifetime of zero skips the division
  // and uses full growth.
  const float k =
      platform::Lerp(1.0f, growTo, platform::Clamp01(lifetime > 0 ? age_ / lifetime : 1));
  Object().SetLocalScale({baseScale_.x * k, baseScale_.y * k, baseScale_.z});
}
