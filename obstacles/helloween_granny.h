#pragma once
// HelloweenGranny: a shooter with no flight. An aimed shot shows a shell on the target
// for 1 second and removes the target 0.5 seconds after the shot (until then it can still
// kill); a target already gone gets the empty shot instead. An empty shot shows a shell
// near `shellInitPosition`, shifted by a whole number of units (x between the screen's
// edges truncated towards zero, the right one excluded; y from -3 to 6), for 2 seconds.
// Both draw with the generator's shared random source. The cooldown of `cdTime` hides
// nothing. Every delay counts game time.
#include <cstdint>

#include "obstacles/shooter.h"
#include "platform/component.h"
#include "platform/math.h"

class HelloweenGranny : public Shooter {
 public:
  static constexpr float kShellOnTarget = 1.0f;
  static constexpr float kTargetRemoval = 0.5f;
  static constexpr float kEmptyShell = 2.0f;
  static constexpr int kEmptyMinDy = -3;
  static constexpr int kEmptyMaxDy = 6;

  static void DeclareFields(platform::FieldList<HelloweenGranny>& f);

  void MakeShot(platform::SceneObject& target) override;
  void MakeEmptyShot() override;

  // A new shell at `newPos`, unrotated, without a parent; null without a template.
  platform::SceneObject* GetNewShell(platform::Vec3 newPos) { return NewShellAt(newPos); }
};
