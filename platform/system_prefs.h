#pragma once
// The platform's own preferences that the game follows by default, where the platform
// offers them (a browser's prefers-reduced-motion), and what the platform tells of the
// device. The launch fills them in before the first scene loads; the game reads them where
// the player has stored no choice of its own.

namespace platform {

struct SystemPrefs {
  bool reduceMotion = false;
  // A finger is the device's way of pointing (a phone's or a tablet's browser: a coarse
  // primary pointer). A desktop tells nothing ahead; its first finger shows it instead
  // (Input::FingerSeen).
  bool touchScreen = false;
};

inline SystemPrefs& CurrentSystemPrefs() {
  static SystemPrefs prefs;
  return prefs;
}

}  // namespace platform
