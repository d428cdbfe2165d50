#pragma once
// ShowHid: a platform whose visible part blinks: shown for `timeBeforeHid` seconds,
// hidden for `timeBeforeShow`, for its whole life, starting shown. It is tinted yellow
// from the start on its renderer's own material, so only this platform is tinted. From
// the first hiding on its collider is a trigger: it is still landed on (the automatic
// jump works on triggers) but no longer blocks bodies. A platform that carries a
// booster (canJump false) keeps its part hidden: the booster stands in its place.
// Out of play below the view it stays shown, so the death line that waits there finds it
// and retires it like any other platform.
#include "level/platform.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/routine.h"

class ShowHid : public platform::Component {
 public:
  float timeBeforeShow = 1.0f;
  float timeBeforeHid = 2.0f;
  platform::Handle<Platform> platform;

  static constexpr platform::Color kTint{1.0f, 0.92f, 0.016f, 1.0f};

  static void DeclareFields(platform::FieldList<ShowHid>& f) {
    f.Add("timeBeforeShow", &ShowHid::timeBeforeShow);
    f.Add("timeBeforeHid", &ShowHid::timeBeforeHid);
    f.Add("platform", &ShowHid::platform);
  }
  void Start() override;
  void Update() override;

  // Whether the visible part will be shown at game time `t` (now or later), by the
  // cycle as it runs; for players that plan a landing.
  bool ShownAt(double t) const;

 private:
  platform::Routine SowHid();
  // Whether the visible part lies wholly below the main camera's view.
  bool BelowView() const;
  double cycleStart_ = -1;  // game time the part was last shown
};
