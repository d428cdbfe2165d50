#pragma once
// Animator: boolean parameters that drive an object's look, declared as data.
//
// Code sets parameters (SetBool("Jump", true)) and reads them back (GetBool); a name
// never set reads false. What a parameter does is a list of bindings in the content
// file, each { "parameter", "effect", ... } acting on `target` (an object path; the
// Animator's own object when left out). A binding is "on" while its parameter is true,
// and for at least `hold` seconds after the parameter turned true (so a flag held for a
// single frame, like "IsAttack", still shows a throw pose). Effects:
//   "sprite"  the target's sprite (SpriteRenderer or UiImage) is `sprite` while on and
//             its former sprite otherwise;
//   "active"  the target object is active exactly while on (use another object than
//             the Animator's own);
//   "squash"  each time the parameter turns true the target's scale pulses to `scale`
//             times its own and back over `duration` seconds (a jump's squash);
//   "rotate"  while on the target turns `angle` degrees about z, easing in and out over
//             `duration` (a throw pose);
//   "spin"    while on the target spins at `speed` degrees per second about `axis`
//             ("z" in the plane, "y" a flip), and returns to its former turn when off;
//   "slide"   the target's UiElement offset eases to `to` (reference pixels) while on
//             and back to `from` while off, over `duration` (panels sliding in).
// Every binding also has `ease` (tween.h names, default "OutQuad") and `clock`
// ("Game", the default, freezes at time scale 0; "Unscaled" runs on, for the UI).
//
// Timing: effects are evaluated in the Animator's Update, once a frame. A parameter that
// turns true and false again between two updates still counts as having turned true. At
// the first update "rotate" and "slide" take their state at once, without motion, and
// "active" sets the target's activity. An Animator that is disabled (or whose object is
// deactivated) ends its squash pulses and spins and puts those targets back.
//
// Example: { "type": "Animator", "bindings": [
//   { "parameter": "Jump", "effect": "squash", "scale": [1.2, 0.8], "duration": 0.25 },
//   { "parameter": "IsAttack", "effect": "sprite", "sprite": "art/granny_throw.svg", "hold": 0.2 },
//   { "parameter": "OpenLeft", "effect": "slide", "target": "Menu/Left",
//     "from": [-540, 0], "to": [0, 0], "duration": 0.3, "clock": "Unscaled" } ] }

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/ui/tween.h"

namespace platform {

enum class AnimEffect : uint8_t { Sprite, Active, Squash, Rotate, Spin, Slide };
enum class SpinAxis : uint8_t { Z, Y };
// "sprite", "active", "squash", "rotate", "spin", "slide"; "z", "y".
bool ParseEnum(std::string_view name, AnimEffect& out);
bool ParseEnum(std::string_view name, SpinAxis& out);
// The numbers of values, for the content loader's check of numbers; keep them with the enums.
constexpr int EnumValueCount(AnimEffect) { return 6; }
constexpr int EnumValueCount(SpinAxis) { return 2; }

struct AnimBinding {
  std::string parameter;
  AnimEffect effect = AnimEffect::Sprite;
  Handle<SceneObject> target;
  std::string sprite;
  Vec2 scale{1.2f, 0.8f};
  float angle = 0;
  float speed = 360;
  SpinAxis axis = SpinAxis::Z;
  Vec2 from{};
  Vec2 to{};
  float duration = 0.25f;
  float hold = 0;
  Ease ease = Ease::OutQuad;
  TweenClock clock = TweenClock::Game;
};
void ReadField(const ContentValue& v, AnimBinding& out, ReadContext& ctx);
void CopyField(const AnimBinding& from, AnimBinding& to, const CloneMap& map);

class Animator : public Component {
 public:
  std::vector<AnimBinding> bindings;

  static void DeclareFields(FieldList<Animator>& f);

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;

  void Update() override;
  void OnDisable() override;

 private:
  struct Param {
    bool value = false;
    uint64_t rises = 0;  // times it turned true
  };
  struct State {
    Handle<SceneObject> target;
    bool initialised = false;
    bool on = false;
    uint64_t seenRises = 0;
    float holdLeft = 0;
    float progress = 0;  // rotate, slide: 0 off .. 1 on
    float pulse = -1;    // squash: seconds into the pulse, < 0 when idle
    float spun = 0;      // spin: degrees turned
    Vec3 baseScale{1, 1, 1};
    Vec3 baseEuler{};
    std::string baseSprite;
  };
  void Evaluate(const AnimBinding& b, State& s, float dt, bool value, bool rose);
  void EndTransients();

  std::map<std::string, Param, std::less<>> params_;
  std::vector<State> states_;
};

}  // namespace platform
