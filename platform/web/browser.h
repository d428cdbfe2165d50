#pragma once
// The browser's side of the platform (the WebAssembly build only; platform/web/web.cmake).
//
// - Saved progress: the page mounts kSaveFolder on the browser's IndexedDB and loads its
//   files before main() runs (pre.js). The file store writes into that folder, which lives
//   in memory; SyncSaveFolder() then copies the folder to IndexedDB, one write at a time
//   (a set made while a copy runs is carried by the next copy). Each copy is one
//   IndexedDB transaction: a reload in the middle of it keeps the previous copy whole.
// - Tilt: the browser's device motion events (the page asks iOS for the permission from
//   the first tap), or, where none with gravity arrives, its deviceorientation angles. A reading is kept as it arrives and handed to the engine's Input at
//   the next frame's input stage, as the accelerometer sensor of the desktop build is
//   (Display::SensorToAcceleration's convention), so the game's calibration and steering
//   are the same code. Browsers without a motion sensor send no reading, or readings
//   without gravity, which are ignored: the keys then tilt the virtual phone as on a
//   desktop.
// - The page: PageFirstFrameDrawn() hides the page's loading indicator, PageStartFailed()
//   shows why the game cannot start; the page also keeps the screen awake when asked, and
//   chooses the canvas's density from the frame times it is handed.

#include <cstddef>
#include <string>

#include "platform/engine.h"
#include "platform/haptics.h"
#include "platform/math.h"
#include "platform/share.h"

namespace platform::web {

inline constexpr const char* kSaveFolder = "/save";

// Starts copying kSaveFolder to IndexedDB (returns at once; the copy runs in the browser).
void SyncSaveFolder();

// The page's clock in milliseconds since the page began to load (performance.now()).
double PageMilliseconds();

// Tells the page that the game drew its first frame.
void PageFirstFrameDrawn();

// Tells the page that the game cannot start, and why (the page shows what to do).
void PageStartFailed(const std::string& reason);

// Hands the page the time since the previous frame: the page lowers the canvas's backing
// density while frames come too slowly (index.html).
void PageFrameTime(double milliseconds);

// Asks the page to keep the screen awake (Screen Wake Lock) or to let it sleep again.
void KeepScreenAwake(bool on);
// Whether the browser holds the page's wake lock now.
bool ScreenKeptAwake();

// A short line over the game for a few seconds (the page's notice).
void PageNotice(const std::string& text);

// The address's fragment ("#challenge=...") as the page was opened with it, and again each
// time it changes (a link opened in the open tab); "" once taken, until it changes again.
// At most `maxBytes` of it are handed over (one more tells the taker it was longer).
std::string TakeLink(size_t maxBytes);

// Sharing a challenge by address (the page's ncShareChallenge): this page's address with
// the challenge in its fragment, handed to the system's share sheet where the browser has
// one, else copied to the clipboard, else put in the address bar to copy from; the page
// tells the outcome in its notice line.
class LinkSharing final : public Sharing {
 public:
  std::string Share(const std::string& text, const std::string& title) override;
};

// The browser's prefers-reduced-motion.
bool PrefersReducedMotion();

// Whether a finger is the device's way of pointing: a coarse primary pointer (a phone, a
// tablet), or touch points where the browser cannot tell the pointer.
bool TouchScreen();

// The page's safe-area insets (the notch, rounded corners) in canvas pixels.
struct Insets {
  float top = 0, right = 0, bottom = 0, left = 0;
};
Insets SafeAreaInsets();

// The phone's vibration (navigator.vibrate) as the game's haptics: a pulse of its length;
// the strength cannot be set in a browser. Nothing where there is no motor.
class VibrationHaptics final : public Haptics {
 public:
  void Pulse(float strength, int milliseconds) override;
};

class DeviceMotionInput final : public FrameListener {
 public:
  // Listens to the browser's device motion events and registers as a frame listener.
  explicit DeviceMotionInput(Engine& engine);
  ~DeviceMotionInput() override;
  DeviceMotionInput(const DeviceMotionInput&) = delete;
  DeviceMotionInput& operator=(const DeviceMotionInput&) = delete;

  void OnInput(Engine& engine) override;

  // A reading of the event, m/s^2 with gravity, the push against gravity (+z face up), as
  // the browser gives it. Readings that cannot be a device at rest or in a hand (no
  // gravity in them, or not finite) are dropped.
  void Receive(Vec3 metresPerSecondSquared);
  // A deviceorientation reading (degrees). Used only while no device motion reading has
  // come: some browsers and devices tell the angles alone.
  void ReceiveOrientation(float betaDegrees, float gammaDegrees);

 private:
  Engine& engine_;
  bool fresh_ = false;
  bool motionSeen_ = false;
  Vec3 latest_{};  // in the engine's convention (g)
};

}  // namespace platform::web
