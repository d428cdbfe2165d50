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

class Input {
 public:
  // --- reading (game code) ---
  bool GetKey(Key k) const { return held_[Index(k)]; }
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
    return scripted_ || hasSensor_ ? acceleration_ : Vec3{0, 0, -1};
  }
  // Whether a real motion sensor has answered since the launch (SetSensorAcceleration).
  bool HasSensorReading() const { return hasSensor_; }

  // Pointer (mouse or first finger) in window pixels, origin top-left; kNoPointer (off
  // the window) until the first pointer event, so that nothing is hovered before a mouse
  // or a finger has been seen.
  static constexpr Vec2 kNoPointer{-1, -1};
  Vec2 PointerPosition() const { return pointer_; }
  bool PointerHeld() const { return pointerHeld_; }
  bool PointerPressed() const { return pointerPressed_; }
  bool PointerReleased() const { return pointerReleased_; }

  // --- feeding (event pump, tests, autopilot) ---
  void SetKey(Key k, bool down);
  void SetPointer(Vec2 windowPixels, bool down);
  void MovePointer(Vec2 windowPixels) { pointer_ = windowPixels; }
  // A real sensor reading; from then on the emulation stays off.
  void SetSensorAcceleration(Vec3 g);
  // Overrides the acceleration outright (scripts); nullopt returns to sensor/emulation.
  void SetScriptedAcceleration(std::optional<Vec3> g);
  // Game pad stick x in [-1, 1]; drives the emulated tilt like the arrow keys.
  void SetPadTilt(float x) { padTilt_ = x; }
  void ReleaseAll();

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
  std::array<bool, static_cast<size_t>(Key::Count)> held_{}, pressed_{}, released_{};
  Vec3 acceleration_{0, 0, -1};
  bool hasSensor_ = false;
  std::optional<Vec3> scripted_;
  float emulatedTilt_ = 0;
  float padTilt_ = 0;
  Vec2 pointer_ = kNoPointer;
  bool pointerHeld_ = false, pointerPressed_ = false, pointerReleased_ = false;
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
  // Applies the changes due at `frame`.
  void Apply(uint64_t frame, Input& input);
  bool Empty() const { return steps_.empty(); }

 private:
  std::vector<std::function<void(Input&)>>& At(uint64_t frame) { return steps_[frame]; }
  std::map<uint64_t, std::vector<std::function<void(Input&)>>> steps_;
};

}  // namespace platform
