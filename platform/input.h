#pragma once
// The game-side input state. Every source feeds it: the window's event pump (keys,
// mouse, touch, game pad, accelerometer sensor), tests and the autopilot through
// ScriptedInput. The game only reads it. SDL's own keyboard state is never consulted,
// because synthetic events do not reach it.
//
// Frame contract: the engine calls BeginFrame() first in every frame, then lets the
// event pump and the scripted input feed their changes, then runs the components.
// "Pressed this frame" and "released this frame" are the changes fed after the latest
// BeginFrame().

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace platform {

enum class Key : uint8_t { A, D, Space, Escape, Enter, Left, Right, Up, Down, F11, Count };

// "A", "Space", "Left" ... as written in scripts and key bindings; nullopt if unknown.
std::optional<Key> KeyFromName(std::string_view name);

// The direction of gravity in the acceleration's convention (below) for a device turned
// `betaDegrees` about its x axis and then `gammaDegrees` about its y axis, as a browser's
// deviceorientation event gives them (beta 90: held upright; gamma > 0: the right edge
// lowered). For browsers that tell the orientation but no acceleration with gravity.
Vec3 GravityFromOrientation(float betaDegrees, float gammaDegrees);

struct InputFrame;

class Input {
 public:
  // --- reading (game code) ---
  // A and D also read as held while touch steering holds them (see SetFinger).
  bool GetKey(Key k) const { return held_[Index(k)] || TouchHolds(k); }
  bool GetKeyDown(Key k) const { return pressed_[Index(k)]; }
  bool GetKeyUp(Key k) const { return released_[Index(k)]; }

  // Device acceleration in units of g: x along the screen's width (positive to the
  // right), y along its height, z out of the screen. A phone lying flat reads (0, 0, -1).
  Vec3 Acceleration() const { return acceleration_; }
  // The acceleration as a sensor reads it: the real or scripted reading, or, while the
  // keys or a pad tilt the virtual phone, that phone lying level (0, 0, -1). A reference
  // reading (the game's calibration) takes this one: the resting attitude of a real phone
  // is what a calibration is for, a key held at that moment is not.
  Vec3 SensorAcceleration() const {
    return scripted_ || SensorTilts() ? acceleration_ : Vec3{0, 0, -1};
  }
  // Whether a real motion sensor has answered since the launch (SetSensorAcceleration).
  bool HasSensorReading() const { return hasSensor_; }
  // Whether a finger has touched the screen since the launch (SetFinger).
  bool FingerSeen() const { return fingerSeen_; }

  // Pointer (mouse or first finger) in window pixels, origin top-left; kNoPointer (off
  // the window) until the first pointer event, so that nothing is hovered before a mouse
  // or a finger has been seen.
  static constexpr Vec2 kNoPointer{-1, -1};
  Vec2 PointerPosition() const { return pointer_; }
  bool PointerHeld() const { return pointerHeld_; }
  bool PointerPressed() const { return pointerPressed_; }
  bool PointerReleased() const { return pointerReleased_; }

  // --- touch steering ---
  // Fingers (not the mouse) are tracked one by one, each on its side of the view. While
  // touch steering is on, a finger held on the left half of the view holds A, on the
  // right half D (the latest finger down wins where both halves are held), except a
  // finger that went down on a UI control: the UI claims it (ClaimFinger) in the frame of
  // its press, so a finger counts for steering from the frame after its press on, and
  // a tap on a button never steers. Off by default; the launch's steering choice turns it
  // on (scenes/steering_mode.h).
  enum class Side : int8_t { Left = -1, Right = 1 };
  struct Finger {
    int64_t id = 0;
    Vec2 windowPixels{};
    Side side = Side::Left;
    bool fresh = true;     // went down since the latest BeginFrame
    bool claimed = false;  // went down on a UI control
    bool operator==(const Finger&) const = default;
  };
  // On: fingers steer, and a motion sensor's readings do not tilt (the keys and the pad
  // tilt the virtual phone, as where there is no sensor). Off: fingers do not steer.
  void SetTouchSteering(bool on);
  bool TouchSteering() const { return touchSteering_; }
  // Fingers held, in the order they went down.
  const std::vector<Finger>& Fingers() const { return fingers_; }
  void ClaimFinger(int64_t id);
  // The side the fingers steer to now (nullopt: none steers, or touch steering is off).
  std::optional<Side> TouchSteer() const;

  // --- feeding (event pump, tests, autopilot) ---
  // A finger down, moved (down again with its new place) or lifted; `side` is the half of
  // the view it is on.
  void SetFinger(int64_t id, Vec2 windowPixels, Side side, bool down);
  void SetKey(Key k, bool down);
  void SetPointer(Vec2 windowPixels, bool down);
  void MovePointer(Vec2 windowPixels) { pointer_ = windowPixels; }
  // A real sensor reading; from then on the emulation stays off (while touch steering is
  // off: under touch steering the sensor does not tilt, see SetTouchSteering).
  void SetSensorAcceleration(Vec3 g);
  // Overrides the acceleration outright (scripts); nullopt returns to sensor/emulation.
  void SetScriptedAcceleration(std::optional<Vec3> g);
  // Game pad stick x in [-1, 1]; drives the emulated tilt like the arrow keys.
  void SetPadTilt(float x) { padTilt_ = x; }
  void ReleaseAll();

  // --- recording and playing back a run ---
  // The state fed since BeginFrame, for a record (call after every source has fed it).
  InputFrame Capture() const;
  // Puts back what Capture gave, over whatever the sources fed this frame, so that the
  // game reads exactly what it read when the frame was recorded.
  void Restore(const InputFrame& frame);

  // --- engine ---
  // Clears the per-frame edges and advances the emulated tilt by `unscaledDt`.
  void BeginFrame(float unscaledDt);

  // Emulation on a desktop: the arrow keys (or the pad) tilt the virtual phone up to
  // this many g sideways, ramping at kTiltRampPerSecond so steering feels smooth. A
  // tenth of a g is a gentle tilt of a held phone (about 6 degrees); the game's steering
  // turns it into about the speed of the A / D keys at the default sensitivity.
  static constexpr float kMaxEmulatedTilt = 0.1f;
  static constexpr float kTiltRampPerSecond = 0.5f;

 private:
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  bool SensorTilts() const { return hasSensor_ && !touchSteering_; }
  bool TouchHolds(Key k) const {
    if (k != Key::A && k != Key::D) return false;
    const std::optional<Side> s = TouchSteer();
    return s && (*s == Side::Left) == (k == Key::A);
  }
  std::array<bool, static_cast<size_t>(Key::Count)> held_{}, pressed_{}, released_{};
  Vec3 acceleration_{0, 0, -1};
  bool hasSensor_ = false;
  Vec3 sensorReading_{0, 0, -1};
  std::optional<Vec3> scripted_;
  float emulatedTilt_ = 0;
  float padTilt_ = 0;
  Vec2 pointer_ = kNoPointer;
  bool pointerHeld_ = false, pointerPressed_ = false, pointerReleased_ = false;
  bool touchSteering_ = false;
  bool fingerSeen_ = false;
  std::vector<Finger> fingers_;
};

// What the sources fed into the input in one frame, as the game reads it: a record of a
// run keeps one per frame (platform/replay) and plays it back with Input::Restore. Keys are
// bit masks by Key; the acceleration is only kept while a sensor or a script sets it (the
// virtual phone's tilt follows from the keys, the pad and touch steering, frame by frame).
struct InputFrame {
  uint16_t held = 0, pressed = 0, released = 0;
  Vec2 pointer{-1, -1};
  bool pointerHeld = false, pointerPressed = false, pointerReleased = false;
  bool hasSensor = false, scripted = false;
  // Meaningful when AccelerationKept(): a script or the sensor set it, not the emulation.
  Vec3 acceleration{0, 0, -1};
  float padTilt = 0;
  bool touchSteering = false;
  Vec3 sensorReading{0, 0, -1};  // meaningful when hasSensor
  std::vector<Input::Finger> fingers;
  bool AccelerationKept() const { return scripted || (hasSensor && !touchSteering); }
  bool operator==(const InputFrame&) const = default;
};

// A timeline of input changes keyed by frame number, applied by the engine at the start
// of each frame (before BeginFrame's edges are read by components). Used by tests and
// the autopilot; the autopilot may also call the Input setters directly each frame.
class ScriptedInput {
 public:
  void KeyDown(uint64_t frame, Key k) {
    At(frame).push_back([k](Input& in) { in.SetKey(k, true); });
  }
  void KeyUp(uint64_t frame, Key k) {
    At(frame).push_back([k](Input& in) { in.SetKey(k, false); });
  }
  void Tilt(uint64_t frame, Vec3 g) {
    At(frame).push_back([g](Input& in) { in.SetScriptedAcceleration(g); });
  }
  void Pointer(uint64_t frame, Vec2 px, bool down) {
    At(frame).push_back([px, down](Input& in) { in.SetPointer(px, down); });
  }
  void Finger(uint64_t frame, int64_t id, Vec2 px, Input::Side side, bool down) {
    At(frame).push_back([=](Input& in) { in.SetFinger(id, px, side, down); });
  }
  // Applies the changes due at `frame`.
  void Apply(uint64_t frame, Input& input);
  bool Empty() const { return steps_.empty(); }

 private:
  std::vector<std::function<void(Input&)>>& At(uint64_t frame) { return steps_[frame]; }
  std::map<uint64_t, std::vector<std::function<void(Input&)>>> steps_;
};

}  // namespace platform
