#pragma once
// BoosterMoving: the mover of one kind of lift; the game scene holds one per
// BoosterMovingType. It raises the character by `yOffset` over `movingTime` seconds
// along `animationCurve` (progress 0..1 of the time to the fraction 0..1 of the height
// reached), with gravity off. Meanwhile it has taken the camera from its follower and
// keeps it with the character. At the end the character gets an ordinary jump, the
// camera glides back to its usual distance above her in 0.5 s, and the follower takes
// over again.
//
// The lift moves only the character's height: steering and the screen wrap go on.
// The routine advances with rendered frames and game time, so a pause holds it.
#include "core/game_types.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/curve.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/routine.h"

class LiftingUp;
class PlayerControll;

class BoosterMoving : public platform::Component {
 public:
  // The kind it serves.
  BoosterMovingType movingType = BoosterMovingType::LiftingSmall;
  // Fraction of the height reached at each point of the lift's time (both 0..1).
  platform::AnimationCurve animationCurve = platform::AnimationCurve::Linear(0, 0, 1, 1);
  // Height of the lift, world units.
  float yOffset = 0.0f;
  // Duration of the lift, seconds.
  float movingTime = 5.0f;

  // The camera return takes 1 / kCameraReturnRate seconds.
  static constexpr float kCameraReturnRate = 2.0f;

  static void DeclareFields(platform::FieldList<BoosterMoving>& f);

  // Begins lifting `playerControll` from where it stands. `liftingUp`, the booster
  // touched, is not needed by the lift itself.
  void StartMoving(PlayerControll& playerControll, LiftingUp& liftingUp);

  // True from StartMoving until the follower has the camera back.
  bool IsMoving() const { return moving_.IsRunning(); }

 private:
  platform::Routine MoveCor();

  platform::Vec3 startPos{};
  platform::Vec3 endPos{};
  platform::Handle<PlayerControll> pc;
  platform::RoutineHandle moving_;
};
