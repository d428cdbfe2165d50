#pragma once
// Tweens: small timed changes (move, scale, fade) with easing, for the UI and effects.
//
// A tween is a timed routine owned by a component (routine.h): it applies progress 0 at
// once, inside the call that starts it, then once a frame at the routine point until
// progress 1, and then calls `onDone`. It ends early, without `onDone`, when stopped
// through its handle or when its owner's object is destroyed or deactivated.
//
// Clock: UI tweens count unscaled time by default, so menus animate while the game is
// paused at time scale 0; TweenClock::Game follows the game's time scale.
//
// `apply` receives the eased progress (0..1; OutBack overshoots a little above 1). It
// must not keep raw pointers to other objects across frames: capture handles, or tween
// only what the owner's own object holds (as the helpers below do).

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/routine.h"

namespace platform {

class UiElement;

enum class Ease : uint8_t { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack };
bool ParseEnum(std::string_view name, Ease& out);
// The number of values, for the content loader's check of numbers; keep it with the enum.
constexpr int EnumValueCount(Ease) { return 6; }
// The eased value of progress `t` (clamped to 0..1); 0 maps to 0 and 1 to 1.
float Eased(Ease ease, float t);

enum class TweenClock : uint8_t { Unscaled, Game };
// "Unscaled" or "Game".
bool ParseEnum(std::string_view name, TweenClock& out);
// The number of values, for the content loader's check of numbers; keep it with the enum.
constexpr int EnumValueCount(TweenClock) { return 2; }

struct TweenOptions {
  // Length; 0 or less (or not a number) jumps to the end at once.
  float seconds = 0.25f;
  Ease ease = Ease::OutQuad;
  TweenClock clock = TweenClock::Unscaled;
  std::function<void()> onDone;
};

RoutineHandle StartTween(Component& owner, TweenOptions options,
                         std::function<void(float eased)> apply);

// Moves the element's anchored offset (reference pixels) from where it is to `to`.
RoutineHandle TweenOffset(UiElement& element, Vec2 to, TweenOptions options);
// Scales the owner's object (local scale) from where it is to `to`.
RoutineHandle TweenScale(Component& owner, Vec3 to, TweenOptions options);
// Fades the element's alpha from where it is to `to`.
RoutineHandle TweenAlpha(UiElement& element, float to, TweenOptions options);

}  // namespace platform
