/*
 * Measures the starting height difference to a target, then sets only its own y from the target's
 * in each late update.
 */
#include "core/follow_obj.h"

#include "platform/scene_object.h"

void FollowObj::DeclareFields(platform::FieldList<FollowObj>& f) {
  f.Add("forbidenMoveDown", &FollowObj::forbidenMoveDown);
  f.Add("applyOffset", &FollowObj::applyOffset);
  f.Add("objToFollow", &FollowObj::objToFollow);
}

void FollowObj::Start() {
  // A follower at 3 with its target at -1 gets offset 4; without a target it stays 0.
  if (objToFollow) offset = Object().Position().y - objToFollow->Position().y;
}

void FollowObj::LateUpdate() {
  if (!objToFollow) return;
  const float targetY = objToFollow->Position().y;
  platform::Vec3 p = Object().Position();
  if (forbidenMoveDown) {
    if (targetY > maxY - offset) {
      maxY = p.y;
      p.y = targetY + offset;
      Object().SetPosition(p);
    }
    return;
  }
  p.y = targetY + (applyOffset ? offset : 0.0f);
  Object().SetPosition(p);
}
