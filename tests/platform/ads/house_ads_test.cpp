#include "platform/ads/house_ads.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"

namespace platform {
namespace {

// A HouseAds driven by a fake unscaled clock, recording every delivered result.
class HouseAdsClock : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetQuiet(true); }
  void TearDown() override { Log::SetQuiet(false); }
  void Make(AdsMode mode) { ads_.emplace(mode); }
  // Builds a Finish service on first use, so a test that needs no other mode can skip Make().
  HouseAds& Ads() {
    if (!ads_) ads_.emplace(AdsMode::Finish);
    return *ads_;
  }
  void At(double seconds) { Ads().Tick(seconds); }
  void Show(const std::string& placement = "rescue") {
    Ads().Show(placement, [this](AdResult r) { results_.push_back(r); });
  }
  // Initialised at 0 and ticked to 1 s, so an ad is ready.
  void MakeReady(AdsMode mode = AdsMode::Finish) {
    Make(mode);
    Ads().Initialize("4827351", false);
    At(0.0);
    At(1.0);
  }

  LogCapture log_;
  std::optional<HouseAds> ads_;
  std::vector<AdResult> results_;
};

using Results = std::vector<AdResult>;

TEST(ParseAdsMode, AcceptsExactlyTheFiveNames) {
  struct Case {
    const char* text;
    std::optional<AdsMode> mode;
  };
  // The match is exact: the refused texts differ from a valid one by case, a trailing space or an
  // underscore, or carry the whole option instead of its value.
  const Case cases[] = {
      {"finish", AdsMode::Finish},
      {"skip", AdsMode::Skip},
      {"fail", AdsMode::Fail},
      {"never-ready", AdsMode::NeverReady},
      {"unsupported", AdsMode::Unsupported},
      {"", std::nullopt},
      {"Finish", std::nullopt},
      {"finish ", std::nullopt},
      {"never_ready", std::nullopt},
      {"--ads=skip", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseAdsMode(c.text), c.mode);
    // A parsed mode must also print back as the text it came from.
    if (c.mode) {
      EXPECT_EQ(AdsModeName(*c.mode), c.text);
    }
  }
}

TEST(ParseAdsMode, UnknownValueMessageNamesValueAndChoices) {
  EXPECT_EQ(UnknownAdsModeMessage("sometimes"),
            "unknown --ads value 'sometimes' (expected "
            "finish|skip|fail|never-ready|unsupported)");
}

TEST(AdResultName, NamesTheResults) {
  EXPECT_EQ(AdResultName(AdResult::Finished), "Finished");
  EXPECT_EQ(AdResultName(AdResult::Skipped), "Skipped");
  EXPECT_EQ(AdResultName(AdResult::Failed), "Failed");
}

// What each forced mode does with "initialise, wait for readiness, show" and when the
// result arrives. Time runs from 0 in 0.1 s frames up to 10 s.
TEST_F(HouseAdsClock, OutcomePerMode) {
  // A resultAt of 0.1 is one frame: the Show was refused and the failure arrives at the next tick.
  // Finish takes the full 5 s, while Skip ends the ad by itself after 1 s.
  struct Case {
    AdsMode mode;
    bool supported;
    bool initialised;
    bool readyAt1s;
    bool showsOverlay;
    AdResult result;
    double resultAt;  // seconds after the Show at 1 s
  };
  const Case cases[] = {
      {AdsMode::Finish, true, true, true, true, AdResult::Finished, 5.0},
      {AdsMode::Skip, true, true, true, true, AdResult::Skipped, 1.0},
      {AdsMode::Fail, true, true, true, false, AdResult::Failed, 0.1},
      {AdsMode::NeverReady, true, true, false, false, AdResult::Failed, 0.1},
      {AdsMode::Unsupported, false, false, false, false, AdResult::Failed, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(AdsModeName(c.mode)));
    results_.clear();
    // Replaces the service of the previous case, so no clock or load state carries over.
    Make(c.mode);
    EXPECT_EQ(Ads().IsSupported(), c.supported);
    Ads().Initialize("4827351", true);
    EXPECT_EQ(Ads().IsInitialized(), c.initialised);
    At(1.0);
    EXPECT_EQ(Ads().IsReady(), c.readyAt1s);
    // Readiness of a named placement follows the general one.
    EXPECT_EQ(Ads().IsReady("coinsPerAd"), c.readyAt1s);

    Show();
    EXPECT_EQ(Ads().IsShowing(), c.showsOverlay);
    std::optional<double> deliveredAt;
    // Frame 11 is t = 1.1, the first tick after the Show at 1.0. The time is computed from the
    // whole frame number, so no rounding error builds up, and the loop stops at the first result
    // or after 10 s.
    for (int frame = 11; frame <= 100 && !deliveredAt; ++frame) {
      const double t = frame / 10.0;
      At(t);
      if (!results_.empty()) deliveredAt = t - 1.0;
    }
    ASSERT_TRUE(deliveredAt.has_value());
    // The tolerance covers the subtraction: 1.1 - 1.0 is not exactly 0.1 in binary.
    EXPECT_NEAR(*deliveredAt, c.resultAt, 1e-9);
    EXPECT_EQ(results_, Results{c.result});
    EXPECT_FALSE(Ads().IsShowing());
  }
}

TEST_F(HouseAdsClock, ReadyOneSecondAfterInitialize) {
  Ads().Initialize("4827351", false);
  At(0.0);
  EXPECT_TRUE(Ads().IsInitialized());
  At(0.9);
  EXPECT_FALSE(Ads().IsReady());
  At(1.0);
  EXPECT_TRUE(Ads().IsReady());
}

TEST_F(HouseAdsClock, LoadTimeCountsFromInitializeNotFromTheStartOfTheRun) {
  // The clock already stands at 3 s when the load begins, so the ad is ready at 4.0. Counting from
  // 0 would make it ready at once.
  At(3.0);
  Ads().Initialize("4827351", false);
  At(3.9);
  EXPECT_FALSE(Ads().IsReady());
  At(4.0);
  EXPECT_TRUE(Ads().IsReady());
}

TEST_F(HouseAdsClock, InitializeWithoutGameIdStaysUninitialised) {
  Ads().Initialize("", false);
  // Five seconds is well past the load time, so only the empty identifier can keep the service
  // unready.
  At(5.0);
  EXPECT_FALSE(Ads().IsInitialized());
  EXPECT_FALSE(Ads().IsReady());
  EXPECT_TRUE(log_.ContainsError("game identifier"));
}

TEST_F(HouseAdsClock, FinishesExactlyAfterFiveSecondsNotBefore) {
  MakeReady();
  Show("rescue");
  EXPECT_TRUE(Ads().IsShowing());
  EXPECT_EQ(Ads().Placement(), "rescue");
  // Shown at 1 s, the ad is due to end at 6 s. At 3.5 it has run 2.5 s and has 2.5 left, and at
  // 5.999 it still lacks a millisecond.
  EXPECT_DOUBLE_EQ(Ads().SecondsLeft(), 5.0);
  // An ad on screen is used up: nothing is ready until it has ended and the next one has loaded.
  EXPECT_FALSE(Ads().IsReady());

  At(3.5);
  EXPECT_DOUBLE_EQ(Ads().SecondsLeft(), 2.5);
  At(5.999);
  EXPECT_TRUE(results_.empty());
  EXPECT_TRUE(Ads().IsShowing());

  At(6.0);
  EXPECT_EQ(results_, Results{AdResult::Finished});
  EXPECT_FALSE(Ads().IsShowing());
  EXPECT_EQ(Ads().Placement(), "");
  EXPECT_EQ(Ads().SecondsLeft(), 0.0);
}

// A headless clock is frames x frame duration; rounding must not push the end of the
// countdown one frame late (or early).
TEST_F(HouseAdsClock, HeadlessFrameClockFinishesOnTheFrameThatReachesFiveSeconds) {
  const double dt = 1.0 / 60.0;
  Ads().Initialize("4827351", false);
  int frame = 0;
  for (; !Ads().IsReady(); ++frame) {
    ASSERT_LT(frame, 1000) << "no ad ready after 1000 frames";
    At(frame * dt);
  }
  EXPECT_EQ(frame - 1, 60);  // ready on the frame at exactly 1 s

  const int shownAtFrame = frame - 1;
  Show();
  std::optional<int> finishedAtFrame;
  for (; frame <= 1000 && !finishedAtFrame; ++frame) {
    At(frame * dt);
    if (!results_.empty()) finishedAtFrame = frame;
  }
  ASSERT_TRUE(finishedAtFrame.has_value());
  EXPECT_EQ(*finishedAtFrame - shownAtFrame, 300);
}

TEST_F(HouseAdsClock, SummedFrameClockAlsoFinishesOnTime) {
  const double dt = 0.1;
  double t = 0.0;
  Ads().Initialize("4827351", false);
  for (int i = 0; i < 10; ++i) At(t += dt);  // t is 0.1 summed ten times, just below 1
  // Ten sums of 0.1 give 0.9999999999999999, so a strict comparison with 1.0 would still call the
  // ad loading. The service has to allow for such rounding.
  ASSERT_TRUE(Ads().IsReady());
  Show();
  int frames = 0;
  while (results_.empty() && frames < 1000) {
    At(t += dt);
    ++frames;
  }
  // 5 s in steps of 0.1. Drift in the sum must not cost an extra frame.
  EXPECT_EQ(frames, 50);
}

TEST_F(HouseAdsClock, CloseAtTwoSecondsSkipsAtTheNextTick) {
  MakeReady();
  Show();
  At(3.0);  // 2 s into the ad
  Ads().Close();
  EXPECT_FALSE(Ads().IsShowing());
  EXPECT_TRUE(results_.empty()) << "Close() must not call back";
  At(3.01);
  EXPECT_EQ(results_, Results{AdResult::Skipped});
  // Runs past 6 s, when the ad would have finished had it not been closed.
  At(10.0);
  EXPECT_EQ(results_, Results{AdResult::Skipped}) << "a closed ad must not also finish";
}

TEST_F(HouseAdsClock, CloseWithoutAnAdDoesNothing) {
  MakeReady();
  // With nothing on screen, Close() must neither queue a result nor throw away the loaded ad.
  Ads().Close();
  At(1.5);
  EXPECT_TRUE(results_.empty());
  EXPECT_TRUE(Ads().IsReady());
}

TEST_F(HouseAdsClock, RefusedShowsCallBackOnlyFromTheNextTick) {
  struct Case {
    const char* why;
    AdsMode mode;
    bool initialise;
    double clock;
  };
  // Each case leaves one reason to refuse. A clock of 5.0 is well past the one-second load, and
  // 0.5 falls in the middle of it.
  const Case cases[] = {
      {"not initialised", AdsMode::Finish, false, 5.0},
      {"still loading", AdsMode::Finish, true, 0.5},
      {"unsupported", AdsMode::Unsupported, true, 5.0},
      {"never ready", AdsMode::NeverReady, true, 5.0},
      {"forced failure", AdsMode::Fail, true, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    results_.clear();
    Make(c.mode);
    if (c.initialise) Ads().Initialize("4827351", false);
    At(c.clock);
    Show();
    EXPECT_TRUE(results_.empty()) << "Show() must not call back";
    EXPECT_FALSE(Ads().IsShowing());
    At(c.clock);  // a frame later, even with no time passing
    EXPECT_EQ(results_, Results{AdResult::Failed});
  }
}

TEST_F(HouseAdsClock, SecondShowWhileShowingFailsWithoutDisturbingTheFirst) {
  MakeReady();
  // Separate lists show which of the two callbacks was answered.
  std::vector<AdResult> first;
  std::vector<AdResult> second;
  Ads().Show("rescue", [&](AdResult r) { first.push_back(r); });
  At(2.0);
  Ads().Show("coinsPerAd", [&](AdResult r) { second.push_back(r); });
  EXPECT_TRUE(second.empty());
  At(2.1);
  EXPECT_EQ(second, Results{AdResult::Failed});
  EXPECT_TRUE(first.empty());
  EXPECT_TRUE(Ads().IsShowing());
  EXPECT_EQ(Ads().Placement(), "rescue");
  // 1.1 s of the first ad have passed by 2.1, which leaves 3.9. The refused Show must not restart
  // the countdown.
  EXPECT_NEAR(Ads().SecondsLeft(), 3.9, 1e-9);

  At(6.0);
  EXPECT_EQ(first, Results{AdResult::Finished});
  // Still a single entry: the refusal is not delivered again when the first ad ends.
  EXPECT_EQ(second, Results{AdResult::Failed});
}

TEST_F(HouseAdsClock, ReadyAgainOneSecondAfterAnAdEnds) {
  MakeReady();
  Show();
  At(6.0);  // finished
  ASSERT_EQ(results_, Results{AdResult::Finished});
  // The next load starts when the ad ends, at 6.0, and takes one second again, so the service is
  // ready at 7.0 and the ad shown then finishes at 12.0.
  EXPECT_FALSE(Ads().IsReady());
  Show();  // during the reload
  At(6.9);
  // The extra parentheses keep the preprocessor from splitting the braced list at its comma.
  EXPECT_EQ(results_, (Results{AdResult::Finished, AdResult::Failed}));
  EXPECT_FALSE(Ads().IsReady());
  At(7.0);
  EXPECT_TRUE(Ads().IsReady());
  Show();
  At(12.0);
  EXPECT_EQ(results_, (Results{AdResult::Finished, AdResult::Failed, AdResult::Finished}));
}

// A result callback that asks for the next ad must not be answered inside the delivery.
TEST_F(HouseAdsClock, ShowFromInsideACallbackIsAnsweredAtALaterTick) {
  MakeReady();
  int calls = 0;
  std::vector<AdResult> chained;
  Ads().Show("rescue", [&](AdResult) {
    ++calls;
    // Runs while Tick is delivering the first result. The request must wait for another Tick, or a
    // callback that keeps asking could loop inside one delivery.
    Ads().Show("coinsPerAd", [&](AdResult r) { chained.push_back(r); });
  });
  At(6.0);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(chained.empty());
  // The same time again: one more Tick is enough for the answer.
  At(6.0);
  EXPECT_EQ(chained, Results{AdResult::Failed});  // the next ad was still loading
}

TEST_F(HouseAdsClock, EmptyCallbackIsAllowed) {
  MakeReady();
  Ads().Show("rescue", nullptr);
  // Refused because the first ad is showing, so an empty callback goes through both the refusal
  // and the normal end.
  Ads().Show("rescue", nullptr);
  At(6.0);
  EXPECT_FALSE(Ads().IsShowing());
}

TEST_F(HouseAdsClock, ClockGoingBackwardsOrNotANumberCountsAsNoTimePassing) {
  MakeReady();
  Show();
  // 3 s into the ad, 2 s left. The backward step and the NaN after it must leave that figure
  // alone.
  At(4.0);
  At(2.0);
  At(std::numeric_limits<double>::quiet_NaN());
  EXPECT_NEAR(Ads().SecondsLeft(), 2.0, 1e-9);
  // Taken as a real time, infinity would run out the countdown at once.
  At(std::numeric_limits<double>::infinity());
  EXPECT_TRUE(Ads().IsShowing());
  // Normal ticks still work after the bad values, and the ad ends when due.
  At(6.0);
  EXPECT_EQ(results_, Results{AdResult::Finished});
}

TEST_F(HouseAdsClock, EmptyPlacementMeansTheDefaultOne) {
  MakeReady();
  Show("");
  EXPECT_EQ(Ads().Placement(), kDefaultAdPlacement);
}

TEST_F(HouseAdsClock, KeepsTestFlagAndIgnoresASecondInitialize) {
  Ads().Initialize("4827351", true);
  At(0.5);
  // A restarted load would be ready only at 1.5, so readiness at 1.0 shows that the first call
  // still counts.
  Ads().Initialize("4827351", false);  // must not restart the load or drop the flag
  At(1.0);
  EXPECT_TRUE(Ads().IsReady());
  EXPECT_TRUE(Ads().IsTestMode());
}

}  // namespace
}  // namespace platform
