// The daily climb as a player meets it: the home screen's "Daily climb" opens the day's
// screen (date, theme, the day's best, the last days), Play climbs the day's climb in the
// day's theme, its score goes into the day's results, and home is the ordinary climb
// again. The results are stored values a damaged file may hold anything in: such a value
// is refused with an error line naming it, and only that day's result is reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/show_active_lvl.h"
#include "meta/challenge_menu.h"
#include "meta/climb_mode.h"
#include "meta/daily_climb.h"
#include "meta/daily_results.h"
#include "meta/daily_screen.h"
#include "meta/game_scenes_manager.h"
#include "platform/ui/ui_element.h"
#include "run_support.h"

namespace run_test {
namespace {

constexpr int64_t kToday = 20822;  // 2027-01-04, slot 4
constexpr const char* kPanel = "Daily/Panel/";

std::string Row(int i, const char* part) {
  return std::string(kPanel) + "Row" + std::to_string(i) + "/" + part;
}

class DailyResultsTest : public RunFixture {};

TEST_F(DailyResultsTest, KeepsEachDaysBestForTheLastSevenDays) {
  DailyResults::Record(kToday, 40);
  DailyResults::Record(kToday, 25);  // a worse run keeps the best
  DailyResults::Record(kToday - 2, 70);
  DailyResults::Record(kToday - 6, 12);
  EXPECT_EQ(DailyResults::BestOf(kToday), 40);
  const std::vector<DailyResults::DayResult> days = DailyResults::LastDays(kToday);
  ASSERT_EQ(days.size(), 7u);
  const std::optional<int32_t> expected[] = {40, std::nullopt, 70, std::nullopt,
                                             std::nullopt, std::nullopt, 12};
  for (size_t i = 0; i < days.size(); ++i) {
    EXPECT_EQ(days[i].day, kToday - static_cast<int64_t>(i));
    EXPECT_EQ(days[i].best, expected[i]) << i;
  }
  // A week on, the day takes its slot over: the old day's result is gone, not mixed in.
  DailyResults::Record(kToday + 7, 5);
  EXPECT_EQ(DailyResults::BestOf(kToday + 7), 5);
  EXPECT_EQ(DailyResults::BestOf(kToday), std::nullopt);
  // One change a result: day and score written together.
  EXPECT_EQ(store_.Kept().back().GetInt("DailyDay4"), kToday + 7);
  EXPECT_EQ(store_.Kept().back().GetInt("DailyBest4"), 5);
}

struct Damage {
  const char* name;
  const char* key;  // null: the day is stored without its score
  bool isFloat;
  double value;
  const char* logged;  // in the error line
};

class DamagedDailyResult : public DailyResultsTest,
                           public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedDailyResult, IsRefusedWithAnErrorLineAndReset) {
  const Damage& d = GetParam();
  DailyResults::Record(kToday, 40);
  DailyResults::Record(kToday - 1, 33);
  if (!d.key) {  // the day without its score
    store_.Clear();
    DailyResults::Record(kToday - 1, 33);
    store_.SetInt("DailyDay4", kToday);
  } else if (d.isFloat) {
    store_.SetFloat(d.key, static_cast<float>(d.value));
  } else {
    store_.SetInt(d.key, static_cast<int32_t>(d.value));
  }
  platform::LogCapture log;
  EXPECT_EQ(DailyResults::BestOf(kToday), std::nullopt);
  EXPECT_TRUE(log.ContainsError(std::string("daily climb: stored ") + d.logged)) << d.name;
  EXPECT_EQ(store_.GetInt("DailyDay4"), -1);
  EXPECT_EQ(store_.GetInt("DailyBest4"), 0);
  // The other days are untouched, and the reset slot reads as a day not played, quietly.
  log.Clear();
  EXPECT_EQ(DailyResults::BestOf(kToday - 1), 33);
  EXPECT_EQ(DailyResults::LastDays(kToday)[0].best, std::nullopt);
  EXPECT_TRUE(log.Lines().empty());
  // And it takes a new result.
  DailyResults::Record(kToday, 9);
  EXPECT_EQ(DailyResults::BestOf(kToday), 9);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DamagedDailyResult,
    ::testing::Values(
        Damage{"FractionalDay", "DailyDay4", true, 20822.5, "DailyDay4 = 20822.5"},
        Damage{"DayBeforeTheDailyClimb", "DailyDay4", false, 20000, "DailyDay4 = 20000 is not a day"},
        Damage{"DayOfAnotherSlot", "DailyDay4", false, 20823, "DailyDay4 = 20823 is not a day"},
        Damage{"NegativeDay", "DailyDay4", false, -20822, "DailyDay4 = -20822"},
        Damage{"NegativeScore", "DailyBest4", false, -3, "DailyBest4 = -3 is not a score"},
        Damage{"FractionalScore", "DailyBest4", true, 2.5, "DailyBest4 = 2.5"},
        Damage{"HugeScore", "DailyBest4", true, 1e20, "DailyBest4 = 1e+20 is not a score"},
        Damage{"ScoreMissing", nullptr, false, 0, "DailyBest4 is missing beside DailyDay4"}),
    [](const auto& info) { return std::string(info.param.name); });

class DailyScreenTest : public RunFixture {
 protected:
  void TearDown() override {
    GameScenesManager::themeOfThisLaunch.reset();
    RunFixture::TearDown();
  }
  void OpenHome() {
    ASSERT_TRUE(E().LoadSceneNow("MainMenu"));
    E().RunFrames(2);
  }
};

TEST_F(DailyScreenTest, FromHomeTheDaysClimbInItsThemeItsResultKeptAndHomeIsOrdinaryAgain) {
  // The shop's theme and a --theme are the ordinary climb's; the day has its own.
  store_.SetInt("ActiveSceneTypeId", static_cast<int32_t>(SceneName::Hospital));
  const int64_t day = DailyClimb::Today();  // seeded: the fixture's seed's day
  const SceneName theme = DailyClimb::ThemeOfDay(day);
  GameScenesManager::themeOfThisLaunch =
      theme == SceneName::Sky ? SceneName::Hell : SceneName::Sky;
  DailyResults::Record(day - 1, 57);

  OpenHome();
  EXPECT_EQ(ClimbMode::Current().kind, ClimbKind::Ordinary);
  // The home screen's button names the day's theme as the day's screen does.
  const std::string named = TextAt("Canvas/DailyButton/Theme");
  TapAt("Canvas/DailyButton");
  E().RunFrames(2);
  ASSERT_EQ(E().SceneName(), DailyScreen::kSceneName);
  const ClimbMode climb = ClimbMode::Current();
  EXPECT_EQ(climb.kind, ClimbKind::Daily);
  EXPECT_EQ(climb.day, day);
  EXPECT_EQ(climb.seed, DailyClimb::SeedOfDay(day));
  EXPECT_EQ(climb.theme, NameOf(theme));

  const auto* screen = E().FindComponent<DailyScreen>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(TextAt(std::string(kPanel) + "Date"), DailyClimb::DateOf(day));
  EXPECT_EQ(TextAt(std::string(kPanel) + "Theme"), screen->LabelOf(climb.theme));
  EXPECT_EQ(named, TextAt(std::string(kPanel) + "Theme"));
  EXPECT_EQ(TextAt(std::string(kPanel) + "Best"), "Not climbed yet today");
  EXPECT_EQ(TextAt(Row(0, "Date")), "Today");
  EXPECT_EQ(TextAt(Row(0, "Score")), DailyScreen::kNotPlayed);
  EXPECT_EQ(TextAt(Row(1, "Date")), DailyClimb::DateOf(day - 1));
  EXPECT_EQ(TextAt(Row(1, "Score")), "57");
  EXPECT_EQ(TextAt(Row(6, "Date")), DailyClimb::DateOf(day - 6));
  EXPECT_EQ(TextAt(Row(6, "Score")), DailyScreen::kNotPlayed);

  // Play: the day's climb, in the day's theme, whatever the shop and --theme say.
  TapAt("Daily/PlayButton");
  E().RunFrames(2);
  ASSERT_EQ(E().SceneName(), "Game");
  const auto* lvl = E().FindComponent<ShowActiveLvl>();
  ASSERT_NE(lvl, nullptr);
  EXPECT_EQ(lvl->ActiveSceneName(), theme);
  PlayerControll* p = Player();
  ASSERT_NE(p, nullptr);
  E().RunFrames(30);
  PlayerControll::maxScore = 31;
  p->IsDead(false);
  EXPECT_EQ(DailyResults::BestOf(day), 31);
  EXPECT_EQ(TextAt(kScoreResult), "31");

  // Restart climbs the day again; home is the ordinary climb.
  E().RunFrames(60);
  TapAt(kRestartButton);
  E().RunFrames(2);
  EXPECT_EQ(ClimbMode::Current().kind, ClimbKind::Daily);
  ASSERT_NE(Player(), nullptr);
  E().RunFrames(30);
  Player()->IsDead(false);
  E().RunFrames(60);
  TapAt(kDeadHomeButton);
  E().RunFrames(2);
  EXPECT_EQ(E().SceneName(), "MainMenu");
  EXPECT_EQ(ClimbMode::Current().kind, ClimbKind::Ordinary);
  EXPECT_EQ(GameScenesManager::GetChoosedScene(), *GameScenesManager::themeOfThisLaunch);
  EXPECT_EQ(DailyResults::BestOf(day), 31);

  // Played today: the screen shows the day's best.
  TapAt("Canvas/DailyButton");
  E().RunFrames(2);
  EXPECT_EQ(TextAt(std::string(kPanel) + "Best"), "Today's best 31");
  EXPECT_EQ(TextAt(Row(0, "Score")), "31");
}

TEST_F(DailyScreenTest, ALaunchStartingOnTheScreenPlaysTheDay) {
  ASSERT_TRUE(E().LoadSceneNow(DailyScreen::kSceneName));
  E().RunFrames(2);
  EXPECT_EQ(ClimbMode::Current().kind, ClimbKind::Daily);
  EXPECT_EQ(ClimbMode::Current().day, DailyClimb::Today());
  TapAt("Daily/BackButton");
  E().RunFrames(2);
  EXPECT_EQ(E().SceneName(), "MainMenu");
  EXPECT_EQ(ClimbMode::Current().kind, ClimbKind::Ordinary);
}

// The day's line over the first seconds of a daily run, in the challenge offer's place:
// the day as the daily screen writes it and the day's best so far when there is one.
class DailyLineTest : public RunFixture {
 protected:
  void TearDown() override {
    ClimbMode::Current() = ClimbMode{};
    RunFixture::TearDown();
  }
  static constexpr const char* kLine = "Ui/GameMenu/ChallengeOffer";
  std::string Shown() { return TextAt(std::string(kLine) + "/Text"); }
  platform::UiElement* Line() { return E().Find(kLine)->GetComponent<platform::UiElement>(); }
};

TEST_F(DailyLineTest, ADailyRunNamesTheDayAndItsBestOverItsFirstSecondsOnly) {
  const int64_t day = DailyClimb::Today();
  const std::string date = DailyClimb::DateOf(day);
  ClimbMode::Current() = DailyClimb::ClimbOfDay(day);
  DailyResults::Record(day - 1, 300);  // another day's best is not the day's
  ASSERT_NE(StartGame(), nullptr);
  ASSERT_TRUE(ActiveAt(kLine));
  EXPECT_EQ(Shown(), "Daily climb \u00b7 " + date);
  const float seconds = E().FindComponent<ChallengeMenu>()->offerSeconds;
  E().RunFrames(static_cast<int>(seconds * 60) - 10);
  EXPECT_TRUE(ActiveAt(kLine)) << "shown for its seconds";
  E().RunFrames(20);
  EXPECT_FALSE(ActiveAt(kLine)) << "gone after its seconds";

  DailyResults::Record(day, 112);
  ASSERT_NE(StartGame(), nullptr);
  ASSERT_TRUE(ActiveAt(kLine));
  EXPECT_EQ(Shown(), "Daily climb \u00b7 " + date + " \u00b7 beat 112");
  E().RunFrames(static_cast<int>(seconds * 60) + 10);
  EXPECT_FALSE(ActiveAt(kLine));

  ClimbMode::Current() = ClimbMode{};
  ASSERT_NE(StartGame(), nullptr);
  EXPECT_FALSE(ActiveAt(kLine)) << "an ordinary run names no climb";
}

TEST_F(DailyLineTest, TheLineIsNotDrawnOverADanger) {
  ClimbMode::Current() = DailyClimb::ClimbOfDay(DailyClimb::Today());
  ASSERT_NE(StartGame(), nullptr);
  E().Frame();
  ASSERT_TRUE(ActiveAt(kLine));
  EXPECT_EQ(Line()->alpha, 1.0f);
  // A fire where the line is drawn, then far below it.
  platform::SceneObject* fire = E().CreateObject("fire");
  fire->SetTag("Fire");
  fire->SetPosition(Line()->WorldPosition());
  E().Frame();
  EXPECT_EQ(Line()->alpha, 0.0f);
  fire->SetPosition(Line()->WorldPosition() + platform::Vec3{0, -6, 0});
  E().Frame();
  EXPECT_EQ(Line()->alpha, 1.0f);
  EXPECT_TRUE(ActiveAt(kLine)) << "its time runs on";
}

}  // namespace
}  // namespace run_test
