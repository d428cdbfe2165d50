#include "obstacles/damn_granny.h"

#include "core/helpers.h"
#include "core/play_events.h"
#include "level/platform_maker.h"
#include "meta/sound_effects.h"
#include "obstacles/kill_obj.h"
#include "obstacles/obstacle_trigger.h"
#include "obstacles/weapon.h"
#include "platform/engine.h"
#include "platform/physics2d.h"

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

void DamnGranny::DeclareFields(platform::FieldList<DamnGranny>& f) {
  DeclareShooterFields(f);
  f.Add("shellSpeed", &DamnGranny::shellSpeed);
}

SceneObject* DamnGranny::GetNewShell() {
  return NewShellAt(ShellStart());
}

void DamnGranny::MakeShot(SceneObject& target) {
  // The cooldown starts before the shell is made, so it runs even when there is no template.
  StartRoutine(CorStartCD());
  if (SceneObject* shell = GetNewShell()) StartRoutine(MoveShellToObstacle(shell, &target));
}

void DamnGranny::MakeEmptyShot() {
  StartRoutine(CorStartCD());
  if (SceneObject* shell = GetNewShell()) StartRoutine(MoveShellToEmptyPoint(shell));
}

Vec2 DamnGranny::Launch(SceneObject& shell, float y, bool& moveInLeftSide) {
  moveInLeftSide = PlatformMaker::Random().Next(0, 2) == 1;
  if (moveInLeftSide) {
    Vec3 s = shell.LocalScale();
    s.x = -s.x;
    shell.SetLocalScale(s);
  }
  const float e = Helpers::GetScreenBorderX(false) + kBeyondEdge;
  // Only the right border is read and its negative serves for the left, so the view must be
  // centred on x = 0. With the border at 5, a leftward shell flies from 7 to -7.
  shell.SetPosition({moveInLeftSide ? e : -e, y, 0});
  return {moveInLeftSide ? -e : e, y};
}

platform::Routine DamnGranny::MoveShellToEmptyPoint(platform::Handle<SceneObject> shellGO) {
  if (!shellGO) co_return;
  float y = shellGO->Position().y;
  // Without a zone or its box the shell keeps the height it was made at.
  if (ObstacleTrigger* zone = obstacleTrigger_.Get())
    if (const platform::BoxCollider2D* box = zone->Box()) {
      const platform::Bounds2D b = box->WorldBounds();
      y = GetEngine().Random().Range(b.min.y, b.max.y);
    }
  bool left = false;
  const Vec2 target = Launch(*shellGO, y, left);
  while (shellGO && StepTowards(*shellGO, target, shellSpeed, kArrival, false))
    co_await platform::NextFrame{};
  if (shellGO) GetEngine().Destroy(shellGO.Get());
}

platform::Routine DamnGranny::MoveShellToObstacle(platform::Handle<SceneObject> shellGO,
                                                  platform::Handle<SceneObject> obstacle) {
  if (!shellGO) co_return;
  bool moveInLeftSide = false;
  const Vec2 target =
      Launch(*shellGO, obstacle ? obstacle->Position().y : shellGO->Position().y, moveInLeftSide);
  platform::Handle<KillObj> obstacleKO = obstacle ? obstacle->GetComponent<KillObj>() : nullptr;
  bool wasTakedObstacle = false;
  while (shellGO && obstacle && StepTowards(*shellGO, target, shellSpeed, kArrival, false)) {
    if (!wasTakedObstacle) {
      const float sx = shellGO->Position().x, ox = obstacle->Position().x;
      if (moveInLeftSide ? ox > sx : ox < sx) {
        wasTakedObstacle = true;
        if (obstacleKO) obstacleKO->canKill = false;
        obstacle->SetParent(shellGO.Get(), true);
      }
    }
    co_await platform::NextFrame{};
  }
  if (obstacle) {
    PlayEvents::OnShellHit.Raise(obstacle->Position().xy());
    GetEngine().Destroy(obstacle.Get());
    ++Weapon::shellHits;
    SoundEffects::Play(SoundEffects::kHit);
  }
  if (shellGO) GetEngine().Destroy(shellGO.Get());
}
