/*
 * Checks which service AdsService::Current() hands out: the built-in one at first, an installed
 * HouseAds while it lives, and the built-in one again after SetCurrent(nullptr) or the destruction
 * of the installed object. The current service is shared by the whole process, so the tests that
 * install one hold a CurrentReset.
 */
#include "platform/ads/ads_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ads/house_ads.h"
#include "platform/log.h"

namespace platform {
namespace {

// Restores the built-in service even when a check fails midway.
struct CurrentReset {
  ~CurrentReset() { AdsService::SetCurrent(nullptr); }
};

TEST(AdsServiceCurrent, DefaultReportsUnsupportedAndFailsShowsAtTick) {
  LogCapture log;
  AdsService& ads = AdsService::Current();
  EXPECT_FALSE(ads.IsSupported());
  ads.Initialize("4827351", false);
  ads.Tick(10.0);
  EXPECT_FALSE(ads.IsInitialized());
  EXPECT_FALSE(ads.IsReady());
  EXPECT_FALSE(ads.IsReady("rescue"));

  std::vector<AdResult> results;
  ads.Show("rescue", [&](AdResult r) { results.push_back(r); });
  EXPECT_TRUE(results.empty());
  // Same time as the earlier tick: delivery hangs on the Tick call, not on elapsed seconds.
  ads.Tick(10.0);
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
}

TEST(AdsServiceCurrent, SetCurrentInstallsAndNullRestoresTheDefault) {
  // Declared before the service, so it is destroyed after it.
  CurrentReset reset;
  HouseAds house;
  AdsService::SetCurrent(&house);
  EXPECT_EQ(&AdsService::Current(), &house);
  EXPECT_TRUE(AdsService::Current().IsSupported());
  AdsService::SetCurrent(nullptr);
  EXPECT_NE(&AdsService::Current(), &house);
  EXPECT_FALSE(AdsService::Current().IsSupported());
}

TEST(AdsServiceCurrent, DestroyedCurrentServiceFallsBackToTheDefault) {
  CurrentReset reset;
  auto house = std::make_unique<HouseAds>();
  AdsService::SetCurrent(house.get());
  // No SetCurrent(nullptr) here: destruction alone must undo the installation.
  house.reset();
  EXPECT_FALSE(AdsService::Current().IsSupported());
}

}  // namespace
}  // namespace platform
