/*
 * Lifts the character with a routine that takes one step per frame in two phases, the rise along
 * the curve and then the camera's return. StartMoving records both end points before it starts
 * MoveCor, which reads them on each step of the rise. Handles are tested again after each wait,
 * because the character or camera may be gone by then.
 */
#include "boosters/booster_moving.h"

#include "core/follow_obj.h"
#include "core/player_controll.h"
#include "platform/engine.h"
#include "platform/render/camera.h"

using platform::Vec3;

void BoosterMoving::DeclareFields(platform::FieldList<BoosterMoving>& f) {
  f.Add("movingType", &BoosterMoving::movingType);
  f.Add("animationCurve", &BoosterMoving::animationCurve);
  f.Add("yOffset", &BoosterMoving::yOffset);
  f.Add("movingTime", &BoosterMoving::movingTime);
}

void BoosterMoving::StartMoving(PlayerControll& playerControll, LiftingUp&) {
  pc = &playerControll;
  startPos = playerControll.Object().Position();
  endPos = startPos + Vec3{0, yOffset, 0};
  StopRoutine(moving_);
  moving_ = StartRoutine(MoveCor());
}

platform::Routine BoosterMoving::MoveCor() {
  platform::Handle<platform::Camera> cam = platform::Camera::Main();
  const Vec3 camStart = cam ? cam->Object().Position() : Vec3{};
  const float camX = camStart.x, camZ = camStart.z;
  platform::Handle<FollowObj> follower = cam ? cam->Object().GetComponent<FollowObj>() : nullptr;
  const float offset = follower ? follower->offset : 0.0f;
  if (follower) follower->SetEnabled(false);
  const float duration = movingTime > 0 ? movingTime : 0.0f;

  float i = 0;
  do {
    if (!pc) break;  // the character is gone: nothing left to lift
    // The clamp keeps a curve that overshoots between the two end points. From height 2 with a
    // yOffset of 10, a curve value of 0.5 gives 7.
    const float y = platform::Lerp(startPos, endPos, platform::Clamp01(animationCurve.Evaluate(i))).y;
    platform::SceneObject& root = pc->Object();
    const Vec3 p = root.Position();
    root.SetPosition({p.x, y, p.z});
    if (cam && y >= cam->Object().Position().y) cam->Object().SetPosition({camX, y + offset, camZ});
    co_await platform::NextFrame{};
    i = duration > 0 ? i + GetEngine().GetTime().deltaTime / duration : 1.0f;
  } while (i < 1);

  if (pc) pc->LiftingEnd();

  if (cam && pc) {
    const Vec3 startCam = cam->Object().Position();
    i = 0;
    do {
      // A lift begun during the return owns the camera from now on.
      if (!cam || !pc || PlayerControll::isLiftingUp) co_return;
      // The goal is worked out anew on each frame because the character keeps moving after the
      // lift, while the starting point stays fixed.
      const Vec3 to{camX, pc->Object().Position().y + offset, camZ};
      cam->Object().SetPosition(platform::Lerp(startCam, to, i));
      co_await platform::NextFrame{};
      i += kCameraReturnRate * GetEngine().GetTime().deltaTime;
    } while (i < 1);
  }
  // While another lift runs the follower stays off, so the two do not both move the camera.
  if (follower && !PlayerControll::isLiftingUp) follower->SetEnabled(true);
}
