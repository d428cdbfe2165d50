#pragma once
// Brick: a falling obstacle. 0.2 s after it is made it starts falling at
// 3 x speedMoveDown units per second and never stops; a danger sign slides along the top
// of the view, just below the interface's read-outs (HudClearance::ViewTopInset), above
// it while it comes down the last 28 units towards the sign's line, and hides once the
// brick is below that line.
//
// The danger sign is usually a child of the brick (so it goes with it); it is placed in
// world coordinates every frame, so it may also live elsewhere.
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/physics2d.h"
#include "platform/routine.h"

class Brick : public platform::Component {
 public:
  // The fall speed is three times this, in units per second.
  float speedMoveDown = 5.0f;
  platform::Handle<platform::SceneObject> wisualDangerous;
  // Only its size is used: half its height keeps the sign just inside the view's top.
  platform::Handle<platform::BoxCollider2D> wisualDangerousBC;

  static constexpr float kStartDelay = 0.2f;
  // How far above the sign's line a brick starts to show its sign.
  static constexpr float kWarnDistance = 28.0f;
  // Room between the read-outs' lower edge and the top of the sign.
  static constexpr float kSignGap = 0.1f;

  static void DeclareFields(platform::FieldList<Brick>& f);

  void Start() override;
  // Shows the sign at the top of the view above the brick while the brick is within
  // 28 units above the sign's line, hides it once the brick is below that line, and
  // leaves it as it is while the brick is farther up.
  void MoveDangerousIcon();

  float WisualDangerousheightOffset() const { return wisualDangerousheightOffset; }

 private:
  platform::Routine MoveDown();
  float wisualDangerousheightOffset = 0.0f;
};
