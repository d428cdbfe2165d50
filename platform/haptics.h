#pragma once
// Haptic feedback: a short pulse of a phone's vibration or a game pad's rumble.
//
// Contract: Pulse never blocks and does nothing where the device has no such motor;
// strength is 0..1 (clamped by the implementation), duration in milliseconds (clamped to
// 0..1000). Single-threaded: call from the engine's main loop only.

namespace platform {

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Pulse(float strength, int milliseconds) = 0;

  // The haptics the game uses: a silent one until SetCurrent installs another.
  static Haptics& Current() {
    Haptics* installed = Installed();
    return installed != nullptr ? *installed : Silent();
  }
  // Not owned; nullptr restores the silent one. Whoever installs it uninstalls it first.
  static void SetCurrent(Haptics* haptics) { Installed() = haptics; }

 private:
  static Haptics*& Installed() {
    static Haptics* installed = nullptr;
    return installed;
  }
  static Haptics& Silent() {
    struct None final : Haptics {
      void Pulse(float, int) override {}
    };
    static None none;
    return none;
  }
};

}  // namespace platform
