#pragma once
// The platform's own preferences that the game follows by default, where the platform
// offers them (a browser's prefers-reduced-motion). The launch fills them in before the
// first scene loads; the game reads them where the player has stored no choice of its own.

namespace platform {

struct SystemPrefs {
  bool reduceMotion = false;
};

inline SystemPrefs& CurrentSystemPrefs() {
  static SystemPrefs prefs;
  return prefs;
}

}  // namespace platform
