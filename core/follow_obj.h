#pragma once
// FollowObj: makes its object follow the height of a target (the camera follows the
// character). With `forbidenMoveDown` it only ever moves up; otherwise it follows up
// and down, keeping its start distance when `applyOffset` is set. x and z never change.
// It moves in the late update, after every frame update.
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"

class FollowObj : public platform::Component {
 public:
  bool forbidenMoveDown = false;
  bool applyOffset = false;
  platform::Handle<platform::SceneObject> objToFollow;
  // Height of the follower above its target when it started.
  float offset = 0.0f;

  static void DeclareFields(platform::FieldList<FollowObj>& f);
  void Start() override;
  void LateUpdate() override;

 private:
  // The follower's y at its last upward move (taken before the move, so it lags one
  // move behind).
  float maxY = 0.0f;
};
