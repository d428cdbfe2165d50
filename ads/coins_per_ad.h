#pragma once
// CoinsPerAd: the offer of coins for watching an advertisement to the end. It starts the
// advertising service when it starts (where ads are supported). Each ShowAd() (bound to
// the offer's button) waits for an ad to be ready, shows the placement "coinsPerAd" and
// credits 20 Silver for an ad watched to the end; a skipped or failed ad credits
// nothing. Every outcome is written to the log ("HandleShowAdResult Finished" ...).
//
// Waits: each ShowAd() starts a wait of its own, asked once a frame, with no time limit;
// it ends when an ad is ready or with the scene. Nothing blocks the screen meanwhile: a
// wait that lasts (no ad ready, ads unsupported) is told once in the log, after
// kSlowWaitSeconds of real time.
#include <cstdint>

#include "platform/ads/ads_service.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/routine.h"

class CoinsPerAd : public platform::Component {
 public:
  static constexpr const char* kPlacement = "coinsPerAd";
  static constexpr int32_t kReward = 20;
  static constexpr double kSlowWaitSeconds = 4.0;

  static void DeclareFields(platform::FieldList<CoinsPerAd>&) {}

  void Start() override;
  // Starts a wait for an ad (see above).
  void ShowAd();
  // Static: a finished ad is paid even when its result arrives after the offer's scene
  // has gone, since the player watched it.
  static void HandleShowAdResult(platform::AdResult result);

  // Waits started and not yet ended.
  int PendingWaits() const { return pendingWaits_; }

 private:
  platform::Routine WaitingForAddReady();
  int pendingWaits_ = 0;
};
