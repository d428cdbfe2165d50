#include "ads/coins_per_ad.h"

#include <string>

#include "boosters/bank.h"
#include "core/constants.h"
#include "platform/engine.h"
#include "platform/log.h"

void CoinsPerAd::Start() {
  platform::AdsService& ads = platform::AdsService::Current();
  if (ads.IsSupported())
    ads.Initialize(Vantorel::Constants::GAME_AD_ID(), Vantorel::Constants::AD_IS_TEST());
}

void CoinsPerAd::ShowAd() {
  StartRoutine(WaitingForAddReady());
}

platform::Routine CoinsPerAd::WaitingForAddReady() {
  ++pendingWaits_;
  const double since = GetEngine().GetTime().unscaledTime;
  bool told = false;
  // Asked on unscaled time, so a wait also ends on a paused screen.
  while (!platform::AdsService::Current().IsReady()) {
    if (!told && GetEngine().GetTime().unscaledTime - since >= kSlowWaitSeconds) {
      told = true;
      platform::Log::Info(platform::AdsService::Current().IsSupported()
                             ? "CoinsPerAd: no ad ready yet, nothing credited so far"
                             : "CoinsPerAd: ads are not supported here, nothing credited");
    }
    co_await platform::NextFrame{};
  }
  --pendingWaits_;
  platform::AdsService::Current().Show(kPlacement, &CoinsPerAd::HandleShowAdResult);
}

void CoinsPerAd::HandleShowAdResult(platform::AdResult result) {
  platform::Log::Debug("HandleShowAdResult " + std::string(platform::AdResultName(result)));
  if (result == platform::AdResult::Finished) Bank::PickUpCoin(Currency::Silver, kReward, true);
}
