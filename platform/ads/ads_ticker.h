#pragma once
// AdsTicker: feeds the current ads service the run's unscaled clock at the start of every
// frame, so that ad results reach the game at a fixed point of the main loop. The app
// registers one with its engine.
#include "platform/ads/ads_service.h"
#include "platform/engine.h"

namespace platform {

class AdsTicker final : public FrameListener {
 public:
  void OnInput(Engine& e) override { AdsService::Current().Tick(e.GetTime().unscaledTime); }
};

}  // namespace platform
