// Coins for an ad on the home screen: every outcome of the house ad, the balance on the
// screen, the log line, and presses made before an ad is ready.

#include "ads/coins_per_ad.h"

#include <gtest/gtest.h>

#include <string>

#include "boosters/bank.h"
#include "run_support.h"

namespace run_test {
namespace {

using platform::AdsMode;

constexpr const char* kAdButton = "Canvas/AdButton";
constexpr const char* kBalance = "Canvas/MoneyBadge/Money";

class CoinsPerAdTest : public RunFixture {
 protected:
  void OpenHome() {
    ASSERT_TRUE(E().LoadSceneNow("MainMenu"));
    E().Frame();
    money_.Listen();
  }
  const CoinsPerAd* Offer() {
    platform::SceneObject* o = E().Find(kAdButton);
    return o ? o->GetComponent<CoinsPerAd>() : nullptr;
  }
};

struct AdCase {
  const char* name;
  AdsMode mode;
  int32_t credited;
  const char* logLine;
  bool stillWaiting;  // the wait for readiness has not ended after 8 s
};

class AdOutcomeTest : public CoinsPerAdTest, public ::testing::WithParamInterface<AdCase> {};

TEST_P(AdOutcomeTest, OnlyAFinishedAdCreditsTwentyAndEveryOutcomeIsLogged) {
  const AdCase& c = GetParam();
  UseAds(c.mode);
  store_.SetInt("Silver", 5);
  OpenHome();
  ASSERT_EQ(TextAt(kBalance), "5");
  platform::LogCapture log;
  ButtonAt(kAdButton)->Click();
  E().RunSeconds(8.0);
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), 5 + c.credited);
  EXPECT_EQ(TextAt(kBalance), std::to_string(5 + c.credited));
  EXPECT_EQ(money_.balances.size(), c.credited ? 1u : 0u);
  // The outcomes at the debug level, the lasting wait told to the player at the plain one.
  EXPECT_TRUE(log.Contains(c.logLine, platform::LogLevel::Debug) || log.Contains(c.logLine))
      << c.logLine;
  ASSERT_NE(Offer(), nullptr);
  EXPECT_EQ(Offer()->PendingWaits(), c.stillWaiting ? 1 : 0);
  // The screen is never held: Play still starts a run.
  ButtonAt("Canvas/PlayButton")->Click();
  E().RunFrames(2);
  EXPECT_EQ(E().SceneName(), "Game");
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, AdOutcomeTest,
    ::testing::Values(
        AdCase{"Finish", AdsMode::Finish, 20, "HandleShowAdResult Finished", false},
        AdCase{"Skip", AdsMode::Skip, 0, "HandleShowAdResult Skipped", false},
        AdCase{"Fail", AdsMode::Fail, 0, "HandleShowAdResult Failed", false},
        AdCase{"NeverReady", AdsMode::NeverReady, 0, "CoinsPerAd: no ad ready yet", true},
        AdCase{"Unsupported", AdsMode::Unsupported, 0, "CoinsPerAd: ads are not supported", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each press waits on its own and ends in a show request of its own: the first meets
// the ready ad, the second waits on while that ad plays and shows the next one.
TEST_F(CoinsPerAdTest, TwoPressesBeforeAnAdIsReadyEachEndInAShowRequest) {
  UseAds(AdsMode::Finish);
  OpenHome();
  ASSERT_FALSE(Ads().IsReady());
  platform::LogCapture log;
  ButtonAt(kAdButton)->Click();
  ButtonAt(kAdButton)->Click();
  EXPECT_EQ(Offer()->PendingWaits(), 2);
  E().RunSeconds(1.1);
  EXPECT_TRUE(Ads().IsShowing());
  EXPECT_EQ(Offer()->PendingWaits(), 1);
  E().RunSeconds(6.2);  // the first ad ends at 6 s, the next is ready at 7 s
  EXPECT_EQ(Offer()->PendingWaits(), 0);
  EXPECT_TRUE(Ads().IsShowing());
  E().RunSeconds(5.0);
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), 40);
  EXPECT_EQ(money_.balances, (std::vector<int32_t>{20, 40}));
}

}  // namespace
}  // namespace run_test
