#include "platform/input.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace platform {

std::optional<Key> KeyFromName(std::string_view name) {
  static constexpr std::pair<std::string_view, Key> kNames[] = {
      {"A", Key::A},         {"D", Key::D},       {"Space", Key::Space}, {"Escape", Key::Escape},
      {"Enter", Key::Enter}, {"Left", Key::Left}, {"Right", Key::Right}, {"Up", Key::Up},
      {"Down", Key::Down},   {"F11", Key::F11}};
  for (const auto& [n, k] : kNames)
    if (n == name) return k;
  return std::nullopt;
}

Vec3 GravityFromOrientation(float betaDegrees, float gammaDegrees) {
  constexpr float kRadians = 3.14159265358979f / 180.0f;
  const float b = betaDegrees * kRadians, g = gammaDegrees * kRadians;
  // World down (0, 0, -1) seen from the device: rotated back by gamma, then by beta.
  return {std::sin(g) * std::cos(b), -std::sin(b), -std::cos(g) * std::cos(b)};
}

void Input::SetKey(Key k, bool down) {
  const size_t i = Index(k);
  // A repeated state adds no edge, so key auto-repeat does not count as a new press.
  if (held_[i] == down) return;
  held_[i] = down;
  (down ? pressed_ : released_)[i] = true;
}

void Input::SetPointer(Vec2 px, bool down) {
  pointer_ = px;
  if (pointerHeld_ == down) return;
  pointerHeld_ = down;
  (down ? pointerPressed_ : pointerReleased_) = true;
}

void Input::SetFinger(int64_t id, Vec2 px, Side side, bool down) {
  auto it = std::find_if(fingers_.begin(), fingers_.end(),
                         [id](const Finger& f) { return f.id == id; });
  if (!down) {
    if (it != fingers_.end()) fingers_.erase(it);
    return;
  }
  fingerSeen_ = true;
  if (it == fingers_.end()) {
    fingers_.push_back({id, px, side});
    return;
  }
  it->windowPixels = px;
  it->side = side;
}

void Input::ClaimFinger(int64_t id) {
  for (Finger& f : fingers_)
    if (f.id == id) f.claimed = true;
}

std::optional<Input::Side> Input::TouchSteer() const {
  if (!touchSteering_) return std::nullopt;
  for (auto it = fingers_.rbegin(); it != fingers_.rend(); ++it)
    if (!it->fresh && !it->claimed) return it->side;
  return std::nullopt;
}

void Input::SetSensorAcceleration(Vec3 g) {
  hasSensor_ = true;
  sensorReading_ = g;
  if (!scripted_ && !touchSteering_) acceleration_ = g;
}

void Input::SetTouchSteering(bool on) {
  if (touchSteering_ == on) return;
  touchSteering_ = on;
  // Back to the sensor: its latest reading at once. Away from it: the emulation starts
  // level at the next frame.
  if (!scripted_ && SensorTilts()) acceleration_ = sensorReading_;
  if (on) emulatedTilt_ = 0;
}

void Input::SetScriptedAcceleration(std::optional<Vec3> g) {
  scripted_ = g;
  if (g) acceleration_ = *g;
}

void Input::ReleaseAll() {
  for (size_t i = 0; i < held_.size(); ++i) SetKey(static_cast<Key>(i), false);
  if (pointerHeld_) SetPointer(pointer_, false);
  fingers_.clear();
  padTilt_ = 0;
}

void Input::BeginFrame(float dt) {
  pressed_.fill(false);
  released_.fill(false);
  pointerPressed_ = pointerReleased_ = false;
  for (Finger& f : fingers_) f.fresh = false;
  if (scripted_ || SensorTilts()) return;
  float target = 0;
  if (held_[Index(Key::Right)]) target += kMaxEmulatedTilt;
  if (held_[Index(Key::Left)]) target -= kMaxEmulatedTilt;
  if (std::fabs(padTilt_) > 0.05f) target = std::clamp(padTilt_, -1.0f, 1.0f) * kMaxEmulatedTilt;
  const float step = kTiltRampPerSecond * dt;
  emulatedTilt_ += std::clamp(target - emulatedTilt_, -step, step);
  acceleration_ = {emulatedTilt_, 0, -1};
}

InputFrame Input::Capture() const {
  InputFrame f;
  for (size_t i = 0; i < held_.size(); ++i) {
    const auto bit = static_cast<uint16_t>(1u << i);
    if (held_[i]) f.held |= bit;
    if (pressed_[i]) f.pressed |= bit;
    if (released_[i]) f.released |= bit;
  }
  f.pointer = pointer_;
  f.pointerHeld = pointerHeld_;
  f.pointerPressed = pointerPressed_;
  f.pointerReleased = pointerReleased_;
  f.hasSensor = hasSensor_;
  f.scripted = scripted_.has_value();
  f.padTilt = padTilt_;
  f.touchSteering = touchSteering_;
  if (f.AccelerationKept()) f.acceleration = acceleration_;
  if (f.hasSensor) f.sensorReading = sensorReading_;
  f.fingers = fingers_;
  return f;
}

void Input::Restore(const InputFrame& f) {
  static_assert(static_cast<size_t>(Key::Count) <= 16, "InputFrame keeps keys in 16 bits");
  for (size_t i = 0; i < held_.size(); ++i) {
    held_[i] = (f.held >> i) & 1u;
    pressed_[i] = (f.pressed >> i) & 1u;
    released_[i] = (f.released >> i) & 1u;
  }
  pointer_ = f.pointer;
  pointerHeld_ = f.pointerHeld;
  pointerPressed_ = f.pointerPressed;
  pointerReleased_ = f.pointerReleased;
  hasSensor_ = f.hasSensor;
  if (f.scripted) {
    scripted_ = f.acceleration;
  } else {
    scripted_.reset();
  }
  if (f.AccelerationKept()) acceleration_ = f.acceleration;
  padTilt_ = f.padTilt;
  touchSteering_ = f.touchSteering;
  if (f.hasSensor) sensorReading_ = f.sensorReading;
  fingers_ = f.fingers;
  fingerSeen_ = fingerSeen_ || !fingers_.empty();
}

void ScriptedInput::Apply(uint64_t frame, Input& input) {
  auto it = steps_.find(frame);
  if (it == steps_.end()) return;
  for (auto& f : it->second) f(input);
  steps_.erase(it);
}

}  // namespace platform
