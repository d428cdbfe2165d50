#pragma once
// The desktop's haptics: a pulse rumbles the game pads the active Display has opened.
// Nothing happens without a Display or a pad with a motor.
#include "platform/haptics.h"
#include "platform/render/display.h"

namespace platform {

class PadHaptics final : public Haptics {
 public:
  void Pulse(float strength, int milliseconds) override {
    if (Display* d = Display::Active()) d->RumblePads(strength, milliseconds);
  }
};

}  // namespace platform
