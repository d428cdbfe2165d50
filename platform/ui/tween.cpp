/*
 * Runs timed changes as coroutines. Each helper copies the start value and passes StartTween() a
 * function that interpolates from it to the target; RunTween() then feeds that function eased
 * progress frame by frame. Lengths that cannot be timed skip the coroutine and finish inside the
 * call.
 */
#include "platform/ui/tween.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/ui/ui_element.h"

namespace platform {

bool ParseEnum(std::string_view name, Ease& out) {
  struct Entry {
    const char* name;
    Ease ease;
  };
  static constexpr Entry kNames[] = {
      {"Linear", Ease::Linear},       {"InQuad", Ease::InQuad},     {"OutQuad", Ease::OutQuad},
      {"InOutQuad", Ease::InOutQuad}, {"OutCubic", Ease::OutCubic}, {"OutBack", Ease::OutBack},
  };
  for (const Entry& e : kNames) {
    if (name == e.name) {
      out = e.ease;
      return true;
    }
  }
  return false;
}

bool ParseEnum(std::string_view name, TweenClock& out) {
  if (name == "Game") {
    out = TweenClock::Game;
  } else if (name == "Unscaled") {
    out = TweenClock::Unscaled;
  } else {
    return false;
  }
  return true;
}

float Eased(Ease ease, float t) {
  // Progress that is not finite counts as finished.
  t = std::isfinite(t) ? Clamp01(t) : 1.0f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      // The halves meet at t = 0.5, where both formulas give 0.5.
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::OutCubic:
      return 1 - (1 - t) * (1 - t) * (1 - t);
    case Ease::OutBack: {
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      const float u = t - 1;
      // `u` runs from -1 to 0, so the result starts at 1 - c3 + c1 = 0 and ends at 1. Halfway it
      // is already about 1.09, which is the overshoot.
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

namespace {
// Takes its functions by value, because the coroutine outlives the call that started it and
// references to the caller's objects would dangle.
Routine RunTween(const Time* time, float seconds, Ease ease, TweenClock clock,
                 std::function<void(float)> apply, std::function<void()> onDone) {
  float elapsed = 0;
  apply(Eased(ease, 0));
  // The last step may run past the end, and Eased() clamps it: 0.25 seconds in frames of 0.1
  // applies progress 0.4, 0.8 and then 1 for 1.2.
  while (elapsed < seconds) {
    co_await NextFrame{};
    elapsed += clock == TweenClock::Unscaled ? time->unscaledDeltaTime : time->deltaTime;
    apply(Eased(ease, elapsed / seconds));
  }
  if (onDone) onDone();
}
}  // namespace

RoutineHandle StartTween(Component& owner, TweenOptions o, std::function<void(float)> apply) {
  if (!apply) apply = [](float) {};
  // Written as a negated comparison so that NaN is caught too.
  if (!(o.seconds > 0) || !std::isfinite(o.seconds)) {
    // Jumps to the end at once, but only where a routine could run, so that a tween on an
    // inactive object does nothing in both cases.
    if (!owner.IsAlive() || !owner.Object().ActiveInHierarchy()) return {};
    apply(1);
    // Runs before the caller has a handle, so whatever `onDone` touches must be set up before the
    // tween is started.
    if (o.onDone) o.onDone();
    return {};
  }
  return owner.StartRoutine(RunTween(&owner.GetEngine().GetTime(), o.seconds, o.ease, o.clock,
                                     std::move(apply), std::move(o.onDone)));
}

RoutineHandle TweenOffset(UiElement& element, Vec2 to, TweenOptions options) {
  // Read once, at the start: offsets written by other code during the tween are overwritten at its
  // next step.
  const Vec2 from = element.offset;
  UiElement* e = &element;  // the routine dies with its owner, the element itself
  return StartTween(element, std::move(options),
                    [e, from, to](float t) { e->offset = Lerp(from, to, t); });
}

RoutineHandle TweenScale(Component& owner, Vec3 to, TweenOptions options) {
  // The scale belongs to the object, so any component on it can own the tween.
  const Vec3 from = owner.Object().LocalScale();
  SceneObject* o = &owner.Object();
  return StartTween(owner, std::move(options),
                    [o, from, to](float t) { o->SetLocalScale(Lerp(from, to, t)); });
}

RoutineHandle TweenAlpha(UiElement& element, float to, TweenOptions options) {
  const float from = element.alpha;
  UiElement* e = &element;
  return StartTween(element, std::move(options),
                    [e, from, to](float t) { e->alpha = Lerp(from, to, t); });
}

}  // namespace platform
