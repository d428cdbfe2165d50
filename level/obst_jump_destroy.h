#pragma once
// ObstJumpDestroy: the reaction of a platform that carries a deadly part: landing on it
// and jumping off disarms that part (it can no longer kill, falls and blocks nothing).
#include "level/i_after_jump.h"
#include "obstacles/kill_obj.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"

class ObstJumpDestroy : public platform::Component, public IAfterJump {
 public:
  platform::Handle<KillObj> obst;

  static void DeclareFields(platform::FieldList<ObstJumpDestroy>& f) {
    f.Add("obst", &ObstJumpDestroy::obst);
  }
  // A part already gone (shot, or cleared above a booster) is left alone.
  void ActionAfterJump() override {
    if (obst) obst->DestroyByJumpOver();
  }
};
