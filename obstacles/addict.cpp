#include "obstacles/addict.h"

#include "core/helpers.h"
#include "platform/engine.h"

void Addict::DeclareFields(platform::FieldList<Addict>& f) {
  f.Add("bc2d", &Addict::bc2d);
  f.Add("moveSpeed", &Addict::moveSpeed);
}

void Addict::Start() {
  StartRoutine(Patrolling());
}

void Addict::Mirror() {
  // Only x flips: the depth scale stays as it is, so the transform never becomes
  // degenerate for the children.
  platform::Vec3 s = Object().LocalScale();
  s.x = -s.x;
  Object().SetLocalScale(s);
}

platform::Routine Addict::Patrolling() {
  const float s = bc2d ? bc2d->size.x / 1.5f : 0.0f;
  leftX = Helpers::GetScreenBorderX(true) + s;
  rightX = Helpers::GetScreenBorderX(false) - s;
  for (;;) {
    bool moved = false;
    while (Object().Position().x < rightX) {
      Object().Translate({moveSpeed * GetEngine().GetTime().deltaTime, 0, 0});
      moved = true;
      co_await platform::NextFrame{};
    }
    Mirror();
    while (Object().Position().x > leftX) {
      Object().Translate({-moveSpeed * GetEngine().GetTime().deltaTime, 0, 0});
      moved = true;
      co_await platform::NextFrame{};
    }
    Mirror();
    // Between the turning points with no room to move (a collider too wide for the
    // screen puts leftX beyond rightX): wait a frame rather than turn for ever.
    if (!moved) co_await platform::NextFrame{};
  }
}
