#include "platform/web/browser.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/render/display.h"

namespace platform::web {

namespace {
// A hand-held or resting device always feels gravity; a reading far below it is a
// browser reporting a sensor it does not have (zeros) rather than a free fall.
constexpr float kLeastGravity = 2.0f;  // m/s^2

DeviceMotionInput* g_motion = nullptr;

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

}  // namespace platform::web

// Called by the page's deviceorientation listener (browser.cpp's constructor sets it up).
extern "C" EMSCRIPTEN_KEEPALIVE void nc_device_orientation(double beta, double gamma) {
  if (platform::web::g_motion)
    platform::web::g_motion->ReceiveOrientation(static_cast<float>(beta), static_cast<float>(gamma));
}

namespace platform::web {

double PageMilliseconds() {
  return emscripten_get_now();
}

void PageFirstFrameDrawn() {
  EM_ASM({
    if (Module.ncFirstFrame) Module.ncFirstFrame();
  });
}

void PageStartFailed(const std::string& reason) {
  EM_ASM({
    if (Module.ncStartFailed) Module.ncStartFailed(UTF8ToString($0));
  }, reason.c_str());
}

void PageFrameTime(double milliseconds) {
  EM_ASM({
    if (Module.ncFrameTime) Module.ncFrameTime($0);
  }, milliseconds);
}

void KeepScreenAwake(bool on) {
  EM_ASM({
    if (Module.ncKeepAwake) Module.ncKeepAwake($0);
  }, on ? 1 : 0);
}

bool ScreenKeptAwake() {
  return EM_ASM_INT({ return Module.ncAwake && Module.ncAwake() ? 1 : 0; }) != 0;
}

void PageNotice(const std::string& text) {
  EM_ASM({
    if (Module.ncNotice) Module.ncNotice(UTF8ToString($0));
  }, text.c_str());
}

std::string TakeLink(size_t maxBytes) {
  const int length = EM_ASM_INT({
    var link = Module.ncTakeLink ? Module.ncTakeLink() : '';
    if (link.length > $0) link = link.slice(0, $0 + 1);
    Module.ncTakenLink = link;
    return lengthBytesUTF8(link);
  }, static_cast<int>(maxBytes));
  if (length <= 0) return {};
  std::string link(static_cast<size_t>(length), '\0');
  EM_ASM({
    stringToUTF8(Module.ncTakenLink, $0, $1);
    Module.ncTakenLink = '';
  }, link.data(), length + 1);
  return link;
}

std::string LinkSharing::Share(const std::string& text, const std::string& title) {
  EM_ASM({
    if (Module.ncShareChallenge) Module.ncShareChallenge(UTF8ToString($0), UTF8ToString($1));
  }, text.c_str(), title.c_str());
  return "Your challenge link is ready to send";
}

bool PrefersReducedMotion() {
  return EM_ASM_INT({ return Module.ncReduceMotion && Module.ncReduceMotion() ? 1 : 0; }) != 0;
}

bool TouchScreen() {
  return EM_ASM_INT({ return Module.ncTouchScreen && Module.ncTouchScreen() ? 1 : 0; }) != 0;
}

Insets SafeAreaInsets() {
  Insets in;
  in.top = static_cast<float>(EM_ASM_DOUBLE({ return Module.ncSafeInsets ? Module.ncSafeInsets()[0] : 0; }));
  in.right = static_cast<float>(EM_ASM_DOUBLE({ return Module.ncSafeInsets ? Module.ncSafeInsets()[1] : 0; }));
  in.bottom = static_cast<float>(EM_ASM_DOUBLE({ return Module.ncSafeInsets ? Module.ncSafeInsets()[2] : 0; }));
  in.left = static_cast<float>(EM_ASM_DOUBLE({ return Module.ncSafeInsets ? Module.ncSafeInsets()[3] : 0; }));
  return in;
}

void VibrationHaptics::Pulse(float strength, int milliseconds) {
  if (!(strength > 0)) return;
  EM_ASM({
    if (Module.ncVibrate) Module.ncVibrate($0);
  }, std::clamp(milliseconds, 0, 1000));
}

DeviceMotionInput::DeviceMotionInput(Engine& engine) : engine_(engine) {
  g_motion = this;
  emscripten_set_devicemotion_callback(this, EM_FALSE, &OnDeviceMotion);
  // Emscripten's orientation callback reads a browser's "no sensor" (null angles) as 0,
  // a phone lying flat: the page's own listener drops those.
  EM_ASM({
    Module.ncOrientationListener = function(e) {
      if (typeof e.beta === "number" && typeof e.gamma === "number")
        Module._nc_device_orientation(e.beta, e.gamma);
    };
    window.addEventListener("deviceorientation", Module.ncOrientationListener);
  });
  engine_.AddFrameListener(this);
}

DeviceMotionInput::~DeviceMotionInput() {
  emscripten_set_devicemotion_callback(nullptr, EM_FALSE, nullptr);
  EM_ASM({ window.removeEventListener("deviceorientation", Module.ncOrientationListener); });
  g_motion = nullptr;
  engine_.RemoveFrameListener(this);
}

void DeviceMotionInput::Receive(Vec3 a) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) return;
  if (std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z) < kLeastGravity) return;
  latest_ = Display::SensorToAcceleration(a);
  fresh_ = true;
  motionSeen_ = true;
}

void DeviceMotionInput::ReceiveOrientation(float betaDegrees, float gammaDegrees) {
  // The acceleration is the better reading (it includes the hand's motion); the angles
  // count only where it never came.
  if (motionSeen_ || !std::isfinite(betaDegrees) || !std::isfinite(gammaDegrees)) return;
  latest_ = GravityFromOrientation(betaDegrees, gammaDegrees);
  fresh_ = true;
}

void DeviceMotionInput::OnInput(Engine& engine) {
  if (!fresh_) return;
  fresh_ = false;
  engine.GetInput().SetSensorAcceleration(latest_);
}

}  // namespace platform::web
