/*
 * Links the game to its web page through optional page hooks, the page clock and the motion
 * sensor. The browser's event reaches OnDeviceMotion, which passes the vector to Receive; that
 * filters and stores it until OnInput hands it to the engine's input.
 */
#include "platform/web/browser.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "platform/input.h"
#include "platform/render/display.h"

namespace platform::web {

namespace {
// A hand-held or resting device always feels gravity; a reading far below it is a
// browser reporting a sensor it does not have (zeros) rather than a free fall.
constexpr float kLeastGravity = 2.0f;  // m/s^2

EM_BOOL OnDeviceMotion(int, const EmscriptenDeviceMotionEvent* e, void* user) {
  if (!(e->supportedFields & EMSCRIPTEN_DEVICE_MOTION_EVENT_SUPPORTS_ACCELERATION_INCLUDING_GRAVITY))
    return EM_FALSE;
  static_cast<DeviceMotionInput*>(user)->Receive(
      {static_cast<float>(e->accelerationIncludingGravityX),
       static_cast<float>(e->accelerationIncludingGravityY),
       static_cast<float>(e->accelerationIncludingGravityZ)});
  return EM_FALSE;
}
}  // namespace

void SyncSaveFolder() {
  EM_ASM({
    if (Module.ncSyncSaves) Module.ncSyncSaves();
  });
}

double PageMilliseconds() {
  return emscripten_get_now();
}

void PageFirstFrameDrawn() {
  EM_ASM({
    if (Module.ncFirstFrame) Module.ncFirstFrame();
  });
}

DeviceMotionInput::DeviceMotionInput(Engine& engine) : engine_(engine) {
  emscripten_set_devicemotion_callback(this, EM_FALSE, &OnDeviceMotion);
  engine_.AddFrameListener(this);
}

DeviceMotionInput::~DeviceMotionInput() {
  // The browser holds a raw pointer to this object, so an event after destruction would write to
  // dead memory.
  emscripten_set_devicemotion_callback(nullptr, EM_FALSE, nullptr);
  engine_.RemoveFrameListener(this);
}

void DeviceMotionInput::Receive(Vec3 a) {
  // Must be tested apart from the length: NaN compares false with kLeastGravity and would pass the
  // next check.
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) return;
  if (std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z) < kLeastGravity) return;
  // Several readings within one frame overwrite each other; only the last is delivered.
  latest_ = a;
  fresh_ = true;
}

void DeviceMotionInput::OnInput(Engine& engine) {
  // With no new reading, the input keeps the acceleration it was last given.
  if (!fresh_) return;
  fresh_ = false;
  engine.GetInput().SetSensorAcceleration(Display::SensorToAcceleration(latest_));
}

}  // namespace platform::web
