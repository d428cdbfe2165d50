#include "obstacles/helloween_granny.h"

#include <cmath>

#include "core/helpers.h"
#include "core/play_events.h"
#include "level/platform_maker.h"
#include "meta/sound_effects.h"
#include "obstacles/weapon.h"
#include "platform/engine.h"

using platform::SceneObject;
using platform::Vec3;

void HelloweenGranny::DeclareFields(platform::FieldList<HelloweenGranny>& f) {
  DeclareShooterFields(f);
}

void HelloweenGranny::MakeEmptyShot() {
  StartRoutine(CorStartCD());
  // Edges at -2.8 and 2.8 become -2 and 2, so dx is drawn from -2 to 1.
  const auto left = static_cast<int32_t>(std::trunc(Helpers::GetScreenBorderX(true)));
  const auto right = static_cast<int32_t>(std::trunc(Helpers::GetScreenBorderX(false)));
  platform::GameRandom& random = PlatformMaker::Random();
  // An empty range (a view narrower than a unit) puts the shell straight above.
  const int32_t dx = right > left ? random.Next(left, right) : 0;
  // The + 1 keeps kEmptyMaxDy itself in the draw.
  const int32_t dy = random.Next(kEmptyMinDy, kEmptyMaxDy + 1);
  const Vec3 base = ShellStart();
  if (SceneObject* shell =
          GetNewShell({base.x + static_cast<float>(dx), base.y + static_cast<float>(dy), 0}))
    GetEngine().Destroy(shell, kEmptyShell);
}

void HelloweenGranny::MakeShot(SceneObject& target) {
  if (target.IsDestroyed()) {
    MakeEmptyShot();
    return;
  }
  StartRoutine(CorStartCD());
  if (SceneObject* shell = GetNewShell(target.Position()))
    GetEngine().Destroy(shell, kShellOnTarget);
  GetEngine().Destroy(&target, kTargetRemoval);
  ++Weapon::shellHits;
  SoundEffects::Play(SoundEffects::kHit);
  PlayEvents::OnShellHit.Raise(target.Position().xy());
}
