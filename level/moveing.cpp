/*
 * Moves a platform out and back in a coroutine. StartMoveing stores the direction, speed, leg and
 * start point that DoMoveing works from. DoMoveing advances by Step once a frame, counting
 * coveredDist up to distance and back down to 0, until needMove is cleared or StopMoveing ends it.
 */
#include "level/moveing.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/scene_object.h"

using platform::Vec3;

void Moveing::DeclareFields(platform::FieldList<Moveing>& f) {
  f.Add("needFlip", &Moveing::needFlip);
  f.Add("speed", &Moveing::speed);
  f.Add("distance", &Moveing::distance);
  f.Add("moveingLeft", &Moveing::moveingLeft);
  f.Add("needMove", &Moveing::needMove);
}

void Moveing::StartMoveing(float moveingWidth, bool moveRight_, float sppedOffset) {
  StopMoveing();
  moveRight = moveRight_;
  speed += sppedOffset;
  distance = std::abs(moveingWidth);
  posBeforeMoveing = Object().Position();
  // The routine's first step reads the fields above before StartRoutine returns, so they are set
  // first.
  corutine = StartRoutine(DoMoveing());
}

void Moveing::StopMoveing() {
  if (corutine.IsRunning()) StopRoutine(corutine);
}

void Moveing::Mirror() {
  const Vec3 s = Object().LocalScale();
  Object().SetLocalScale({s.x * (needFlip ? -1.0f : 1.0f), s.y, 1.0f});
}

float Moveing::Step() const {
  // A negative speed gives a step of 0, so the platform rests instead of running backwards.
  return std::max(0.0f, speed) * GetEngine().GetTime().deltaTime;
}

platform::Routine Moveing::DoMoveing() {
  platform::SceneObject& o = Object();
  const float s = moveRight ? 1.0f : -1.0f;
  while (needMove) {
    // The return leg can end past the start by part of a step; this puts the platform back
    // exactly.
    o.SetPosition(posBeforeMoveing);
    if (!moveRight) {
      Mirror();
      moveingLeft = true;
    }
    bool waited = false;
    while (coveredDist < distance) {
      const float step = Step();
      coveredDist += step;
      const Vec3 p = o.Position();
      o.SetPosition({p.x + s * step, p.y, posBeforeMoveing.z});
      co_await platform::NextFrame{};
      waited = true;
    }
    Mirror();
    moveingLeft = !moveingLeft;
    while (coveredDist > 0) {
      const float step = Step();
      coveredDist -= step;
      const Vec3 p = o.Position();
      o.SetPosition({p.x - s * step, p.y, posBeforeMoveing.z});
      co_await platform::NextFrame{};
      waited = true;
    }
    // Either first direction mirrors twice per cycle, so the sign of the scale is back where it
    // began when the next cycle starts.
    if (moveRight) {
      Mirror();
      moveingLeft = false;
    }
    // A leg of no length would turn the platform round and round inside one frame.
    if (!waited) co_await platform::NextFrame{};
  }
}
