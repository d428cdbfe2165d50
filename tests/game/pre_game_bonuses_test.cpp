// The bonus screen as shipped: the three draws and what each grants, the seeded source,
// the reveal, the screen without advertising support, and the bonus in the death summary
// of the run that follows.
#include "ads/pre_game_bonuses.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "ads/bonus_reveal.h"
#include "boosters/bank.h"
#include "platform/audio/audio_source_component.h"
#include "run_support.h"

namespace run_test {
namespace {

// The tests load the bonus screen into an engine, run the frame in which it draws, and compare the
// kind and amount it reports with what the draw left behind. Those effects sit in static
// percentages, a static reset flag and the silver balance, so they outlive the screen and reach
// the run started from its play button. Tests that want a draw of their own therefore clear the
// static state first and then call a draw method directly. Texts and visibility are read through
// object paths in the loaded scene.
constexpr const char* kPlay = "Bonus/Panel/PlayButton";
constexpr const char* kResult = "Bonus/Panel/Result";

class PreGameBonusesTest : public RunFixture {
 protected:
  // Loads the bonus screen and runs its first frame (the draw).
  PreGameBonuses* OpenScreen() {
    // The checks here are non-fatal because gtest's fatal ones can't be used in a function that
    // returns a value; callers assert on the returned pointer before using it.
    EXPECT_TRUE(E().LoadSceneNow("PreGameBonuses"));
    E().Frame();
    PreGameBonuses* screen = E().FindComponent<PreGameBonuses>();
    EXPECT_NE(screen, nullptr);
    return screen;
  }
  // Forgets what the screen's own draw at its start gave.
  void ForgetDraw() {
    // Each draw sets at most one percentage, so without this reset the value of an earlier draw
    // would remain and break the checks that expect 0.
    PreGameBonuses::moneyPercentsBonus = 0;
    PreGameBonuses::scorePercentsBonus = 0;
    PlayerControll::needResetBonuses = true;
  }
};

TEST_F(PreGameBonusesTest, EachDrawGrantsItsBonusAndTellsIt) {
  struct Case {
    const char* what;
    void (PreGameBonuses::*draw)();
    BonusKind kind;
    const char* textAfterNumber;  // shown as "+<n>" followed by this
    bool setsMoneyPercent;
    bool setsScorePercent;
    bool paysCoins;
  };
  const Case cases[] = {
      {"coin percentage", &PreGameBonuses::MoneyPercentBonus, BonusKind::MoneyPercent,
       " % coins this run", true, false, false},
      {"fixed coins", &PreGameBonuses::AddMoneyFixedBonus, BonusKind::MoneyFixed,
       " coins now", false, false, true},
      {"score percentage", &PreGameBonuses::ScorePercentBonus, BonusKind::ScorePercent,
       " % score this run", false, true, false},
  };
  PreGameBonuses* screen = OpenScreen();
  ASSERT_NE(screen, nullptr);
  money_.Listen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [lo, hi] : {std::pair{5, 10}, std::pair{7, 7}}) {
      screen->moneyPercentsBonusMin = screen->moneyFixedBonusMin = screen->scorePercentsBonusMin =
          lo;
      screen->moneyPercentsBonusMax = screen->moneyFixedBonusMax = screen->scorePercentsBonusMax =
          hi;
      std::set<int32_t> drawn;
      for (int i = 0; i < 200; ++i) {
        ForgetDraw();
        money_.balances.clear();
        const int32_t before = Bank::GetCurrency(Currency::Silver);
        (screen->*c.draw)();
        const int32_t n = screen->WonAmount();
        drawn.insert(n);
        EXPECT_EQ(screen->WonKind(), c.kind);
        EXPECT_EQ(TextAt(kResult), "+" + std::to_string(n) + c.textAfterNumber);
        EXPECT_EQ(PreGameBonuses::moneyPercentsBonus, c.setsMoneyPercent ? n : 0);
        EXPECT_EQ(PreGameBonuses::scorePercentsBonus, c.setsScorePercent ? n : 0);
        // A percentage keeps itself through the next run start; coins need no keeping.
        EXPECT_EQ(PlayerControll::needResetBonuses, !(c.setsMoneyPercent || c.setsScorePercent));
        EXPECT_EQ(Bank::GetCurrency(Currency::Silver), before + (c.paysCoins ? n : 0));
        if (c.paysCoins) {
          ASSERT_EQ(money_.balances.size(), 1u);
          EXPECT_EQ(money_.balances[0], before + n);
        } else {
          EXPECT_TRUE(money_.balances.empty());
        }
      }
      // The minimum included, the maximum excluded; equal bounds give the minimum.
      const std::set<int32_t> expected =
          lo == hi ? std::set<int32_t>{lo} : std::set<int32_t>{5, 6, 7, 8, 9};
      EXPECT_EQ(drawn, expected);
    }
  }
}

TEST_F(PreGameBonusesTest, ASeededScreenReplaysItsDrawAndSeedsReachEveryKind) {
  // Each screen in an engine of its own, as each launch of a seeded session.
  auto drawWithSeed = [](uint32_t seed) {
    // The seed is fixed before the engine is built and the scene loaded, so the draw in the first
    // frame already uses it.
    platform::SeedPolicy::Fix(seed);
    platform::Engine engine({NC_TEST_ASSETS, 1.0f / 60.0f});
    EXPECT_TRUE(engine.LoadSceneNow("PreGameBonuses"));
    engine.Frame();
    const PreGameBonuses* screen = engine.FindComponent<PreGameBonuses>();
    // Kind and amount are copied into a pair, so the result stays valid after the objects and the
    // engine are gone.
    const auto result =
        screen ? std::pair{screen->WonKind(), screen->WonAmount()} : std::pair{BonusKind::None, 0};
    engine.DestroyAllObjects();
    return result;
  };
  std::set<BonusKind> kinds;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    const auto first = drawWithSeed(seed);
    EXPECT_EQ(drawWithSeed(seed), first) << "seed " << seed;
    kinds.insert(first.first);
  }
  EXPECT_EQ(kinds, (std::set<BonusKind>{BonusKind::MoneyPercent, BonusKind::MoneyFixed,
                                        BonusKind::ScorePercent}));
}

TEST_F(PreGameBonusesTest, TheRevealSpinsThroughThePrizesAndLandsOnTheWin) {
  PreGameBonuses* screen = OpenScreen();
  ASSERT_NE(screen, nullptr);
  const BonusReveal* reveal = screen->reveal.Get();
  ASSERT_NE(reveal, nullptr);
  // Settled in the first frame: the loading panel gone, the button there.
  EXPECT_FALSE(ActiveAt("Bonus/Loading"));
  EXPECT_TRUE(ActiveAt(kPlay));
  EXPECT_TRUE(reveal->Spinning());
  std::set<int> shown;
  int flips = 0;
  int last = reveal->ShownPrize();
  // The condition doubles as a per-frame probe: it counts picture changes and collects the
  // pictures until the reveal reports that it is done.
  const auto frames = RunUntil([&] {
    if (!reveal->Done()) {
      EXPECT_FALSE(ActiveAt(kResult)) << "the text waits for the landing";
    }
    if (reveal->ShownPrize() != last) ++flips;
    last = reveal->ShownPrize();
    shown.insert(last);
    return reveal->Done();
  });
  ASSERT_TRUE(frames.has_value());
  // Frames become seconds at 60 per second; the tolerance of 0.1 s is six frames.
  EXPECT_NEAR(*frames / 60.0, reveal->SpinSeconds(), 0.1);
  EXPECT_EQ(shown.size(), 3u);
  // A sequence of n pictures has n - 1 changes: four pictures in a row change three times.
  EXPECT_EQ(flips, reveal->flips - 1);
  const int winner = screen->WonKind() == BonusKind::MoneyPercent ? 0
                     : screen->WonKind() == BonusKind::MoneyFixed ? 1
                                                                  : 2;
  EXPECT_EQ(reveal->ShownPrize(), winner);
  EXPECT_TRUE(ActiveAt(kResult));
  EXPECT_TRUE(ActiveAt("Bonus/Panel/Prize/Burst"));
  // A tick for every picture shown while it spins, the fanfare for the landing.
  auto plays = [this](const char* effect) {
    platform::SceneObject* o = E().Find(std::string("Music/Effects/") + effect);
    const auto* source = o ? o->GetComponent<platform::AudioSourceComponent>() : nullptr;
    // A missing object or audio source gives -1, which can't be mistaken for an effect that exists
    // but was played 0 times.
    return source ? source->PlayCount() : -1;
  };
  EXPECT_EQ(plays("bonus_tick"), reveal->flips - 1);
  EXPECT_EQ(plays("bonus_win"), 1);
}

// The first tap while the draw spins (on the start button or anywhere else on the
// screen) lands it and shows the prize; only the next tap on the button starts the run.
TEST_F(PreGameBonusesTest, TheFirstTapDuringTheRevealFinishesItAndTheNextStartsTheRun) {
  for (const char* first : {kPlay, "Bonus/Panel/Title"}) {
    SCOPED_TRACE(std::string("first tap on ") + first);
    PreGameBonuses* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    const BonusReveal* reveal = screen->reveal.Get();
    ASSERT_NE(reveal, nullptr);
    ASSERT_TRUE(reveal->Spinning());
    ASSERT_FALSE(ActiveAt(kResult));
    TapAt(first);
    EXPECT_EQ(E().SceneName(), "PreGameBonuses") << "the run started before the prize showed";
    EXPECT_TRUE(reveal->Done());
    EXPECT_TRUE(ActiveAt(kResult));
    EXPECT_TRUE(ActiveAt("Bonus/Panel/Prize/Burst"));
    const int winner = screen->WonKind() == BonusKind::MoneyPercent ? 0
                       : screen->WonKind() == BonusKind::MoneyFixed ? 1
                                                                    : 2;
    EXPECT_EQ(reveal->ShownPrize(), winner);
    TapAt(kPlay);
    EXPECT_EQ(E().SceneName(), "Game");
  }
}

TEST_F(PreGameBonusesTest, WithoutAdvertisingSupportTheScreenSaysSoAndStillStartsARun) {
  UseAds(platform::AdsMode::Unsupported);
  platform::LogCapture log;
  PreGameBonuses* screen = OpenScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->WonKind(), BonusKind::None);
  EXPECT_EQ(TextAt(kResult), "No prize this time");
  EXPECT_TRUE(log.Contains("bonus screen: Some errors(", platform::LogLevel::Debug));
  EXPECT_EQ(TextAt("Bonus/Panel/PlayButton/Label"), "Play");
  EXPECT_TRUE(ActiveAt(kResult));
  EXPECT_EQ(TextAt("Bonus/Panel/Prize/Caption"), "No prize this time");
  EXPECT_FALSE(ActiveAt("Bonus/Loading"));
  EXPECT_EQ(PreGameBonuses::moneyPercentsBonus, 0);
  EXPECT_EQ(PreGameBonuses::scorePercentsBonus, 0);
  EXPECT_TRUE(PlayerControll::needResetBonuses);
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), 0);
  ButtonAt(kPlay)->Click();
  E().Frame();
  EXPECT_EQ(E().SceneName(), "Game");
}

TEST_F(PreGameBonusesTest, ADrawnPercentageShowsInTheNextRunsDeathSummaryOnly) {
  struct Case {
    const char* what;
    void (PreGameBonuses::*draw)();
    const char* summaryPart;  // of the bonuses text the death hands the menu
    const char* bonusPart;    // of the death menu's bonus line
  };
  const Case cases[] = {
      // 20 % of 7 coins: 1.4, rounded up.
      {"coin percentage", &PreGameBonuses::MoneyPercentBonus, "moneyBonus 2\n", "Bonus +2 coins"},
      {"score percentage", &PreGameBonuses::ScorePercentBonus, "  scoreBonus ", " score"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PreGameBonuses* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    ForgetDraw();
    screen->moneyPercentsBonusMin = screen->moneyPercentsBonusMax = 20;
    screen->scorePercentsBonusMin = screen->scorePercentsBonusMax = 20;
    (screen->*c.draw)();
    ButtonAt(kPlay)->Click();  // lands the draw
    ButtonAt(kPlay)->Click();  // starts the run
    E().RunFrames(2);  // the load, then the run's start
    ASSERT_EQ(E().SceneName(), "Game");
    ASSERT_NE(Player(), nullptr);
    CoinBonus::pickUpedPerSession = 7;
    Player()->IsDead(true);
    EXPECT_NE(Ui()->BonusesText().find(c.summaryPart), std::string::npos) << Ui()->BonusesText();
    EXPECT_NE(TextAt(kBonusResult).find(c.bonusPart), std::string::npos) << TextAt(kBonusResult);

    // The next run, started without the bonus screen, has no bonus.
    Ui()->LoadGame();
    E().RunFrames(2);
    EXPECT_EQ(PreGameBonuses::moneyPercentsBonus, 0);
    EXPECT_EQ(PreGameBonuses::scorePercentsBonus, 0);
    CoinBonus::pickUpedPerSession = 7;
    Player()->IsDead(true);
    const std::string summary = TextAt(kScoreResult);
    EXPECT_EQ(summary.find("Bonus"), std::string::npos) << summary;
    EXPECT_EQ(TextAt(kBonusResult), "");
    EXPECT_EQ(Ui()->BonusesText(), "");
  }
}

}  // namespace
}  // namespace run_test
