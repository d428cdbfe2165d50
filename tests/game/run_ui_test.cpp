// The in-game interface of the shipped game scene: the death menu's ways on, the pause
// (buttons and the Escape key), the way home, and the rescue through a rewarded ad in
// each of the ad service's outcomes.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/score_manager.h"
#include "platform/handle.h"
#include "run_support.h"

namespace run_test {
namespace {

using platform::AdsMode;
using platform::Handle;
using platform::Key;

class GameUiTest : public RunFixture {
 protected:
  // Ends the run through the death line, as a fall does, inside a frame.
  void DieOnTheDeathLine(PlayerControll& p) {
    platform::SceneObject* line = E().Find("Main Camera/Destroyer");
    ASSERT_NE(line, nullptr);
    p.Object().SetPosition(line->Position());
    p.rb->SetVelocity({0, 0});
    ASSERT_TRUE(RunUntil([] { return PlayerControll::playerState == PlayerState::Dead; }, 5));
  }
  bool NewRunSince(const Handle<PlayerControll>& old) const { return !old && Player() != nullptr; }
};

// The death menu's buttons and where each leads.
struct WayOnCase {
  const char* name;
  const char* button;
  const char* scene;
};

void PrintTo(const WayOnCase& c, std::ostream* os) {
  *os << c.name;
}

class WayOnTest : public GameUiTest, public ::testing::WithParamInterface<WayOnCase> {};

TEST_P(WayOnTest, ATapInTheFrameOfTheDeathDoesNothingFromTheNextFrameOnItWorks) {
  const WayOnCase& c = GetParam();
  PlayerControll* p = StartGame();
  ASSERT_NE(p, nullptr);
  const Handle<PlayerControll> old(p);
  DieOnTheDeathLine(*p);
  ASSERT_TRUE(ActiveAt(kDeadMenu));

  platform::Button* b = ButtonAt(c.button);
  ASSERT_NE(b, nullptr);
  b->Click();  // still the frame of the death: the buttons are not wired yet
  E().Frame();
  EXPECT_EQ(E().SceneName(), "Game");
  EXPECT_TRUE(old) << "the scene was reloaded by a tap in the frame of the death";

  b->Click();
  E().Frame();  // the scene is loaded at the end of this frame
  EXPECT_EQ(E().SceneName(), c.scene);
  EXPECT_FALSE(old);
  EXPECT_EQ(E().GetTime().timeScale, 1.0f);
  if (std::string(c.scene) == "Game") {
    E().Frame();
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(PlayerControll::playerState, PlayerState::Alive);
    EXPECT_EQ(PlayerControll::scoreBeforeResurrect, 0);
    EXPECT_TRUE(ActiveAt(kGameMenu));
    EXPECT_FALSE(ActiveAt(kDeadMenu));
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, WayOnTest,
                         ::testing::Values(WayOnCase{"Restart", kRestartButton, "Game"},
                                           WayOnCase{"RestartWithBonus", kBonusButton,
                                                     "PreGameBonuses"},
                                           WayOnCase{"Home", kDeadHomeButton, "MainMenu"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameUiTest, TheResurrectionIsOfferedOncePerRun) {
  for (const bool resurrected : {false, true}) {
    SCOPED_TRACE(resurrected ? "resurrected run" : "fresh run");
    PlayerControll::isResurrect = resurrected;
    PlayerControll* p = StartGame();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PlayerControll::amountOfDeath, resurrected ? 1 : 0);
    p->IsDead(false);
    EXPECT_TRUE(ActiveAt(kDeadMenu));
    EXPECT_EQ(ActiveAt(kResurrectButton), !resurrected);
  }
}

TEST_F(GameUiTest, PauseFreezesTheClimbAndItsTimersAndResumeContinuesThem) {
  PlayerControll* p = StartGame();
  ASSERT_NE(p, nullptr);
  counter_.Listen(Radio::Radio::OnOpenPauseMenu);
  otherCounter_.Listen(Radio::Radio::OnClosePauseMenu);
  E().RunFrames(6);  // the opening jump is under way
  ASSERT_TRUE(p->IsCallPending(&PlayerControll::PrepareSesativity));

  ButtonAt(kPauseButton)->Click();
  EXPECT_EQ(E().GetTime().timeScale, 0.0f);
  EXPECT_EQ(counter_.count, 1);
  E().Frame();
  EXPECT_TRUE(ActiveAt(kPauseMenu));
  EXPECT_FALSE(ActiveAt(kGameMenu));
  const float y = p->Object().Position().y;
  const double gameTime = E().GetTime().time;
  E().RunSeconds(3.0);  // far beyond the 0.7 s calibration delay
  EXPECT_EQ(p->Object().Position().y, y);
  EXPECT_EQ(E().GetTime().time, gameTime);
  EXPECT_TRUE(p->IsCallPending(&PlayerControll::PrepareSesativity));

  ButtonAt(kContinueButton)->Click();
  EXPECT_EQ(E().GetTime().timeScale, 1.0f);
  EXPECT_EQ(otherCounter_.count, 1);
  EXPECT_TRUE(ActiveAt(kGameMenu));
  EXPECT_FALSE(ActiveAt(kPauseMenu));
  E().RunFrames(3);
  EXPECT_NE(p->Object().Position().y, y);
  EXPECT_TRUE(p->IsCallPending(&PlayerControll::PrepareSesativity));
  E().RunSeconds(0.7);
  EXPECT_FALSE(p->IsCallPending(&PlayerControll::PrepareSesativity));
}

// Settings from the pause menu opens the page over the run: every tap through the
// engine's pointer, the run under it neither moves nor restarts, Back returns to the
// pause menu and Continue goes on with the same run.
TEST_F(GameUiTest, SettingsFromThePauseMenuReturnsToTheSameRunPaused) {
  PlayerControll* p = StartGame();
  ASSERT_NE(p, nullptr);
  const Handle<PlayerControll> run(p);
  E().RunSeconds(2.0);
  TapAt(kPauseButton);
  ASSERT_TRUE(Ui()->Paused());
  const float y = p->Object().Position().y;
  const double gameTime = E().GetTime().time;
  const float score = PlayerControll::maxScore;

  TapAt("Ui/PauseMenu/Panel/SettingsButton");
  EXPECT_EQ(E().SceneName(), "Game");
  EXPECT_TRUE(ActiveAt("Ui/SettingsMenu/Page/Panel"));
  EXPECT_FALSE(ActiveAt(kPauseMenu));
  EXPECT_TRUE(Ui()->Paused()) << "the page over the run counts as paused";
  TapAt("Ui/SettingsMenu/Page/Panel/VibrationRow/VibrationToggle");
  EXPECT_EQ(store_.Value("Vibration"), platform::StoredValue{int32_t{0}});
  E().RunSeconds(2.0);
  EXPECT_EQ(E().GetTime().timeScale, 0.0f);
  EXPECT_EQ(E().GetTime().time, gameTime);

  TapAt("Ui/SettingsMenu/BackButton");
  EXPECT_TRUE(ActiveAt(kPauseMenu));
  EXPECT_FALSE(ActiveAt("Ui/SettingsMenu"));
  EXPECT_TRUE(run) << "the same run";
  EXPECT_EQ(p->Object().Position().y, y);
  EXPECT_EQ(E().GetTime().time, gameTime);
  EXPECT_EQ(PlayerControll::maxScore, score);
  EXPECT_EQ(PlayerControll::playerState, PlayerState::Alive);

  TapAt(kContinueButton);
  EXPECT_EQ(E().GetTime().timeScale, 1.0f);
  EXPECT_TRUE(ActiveAt(kGameMenu));
  E().RunFrames(3);
  EXPECT_TRUE(run);
  EXPECT_GT(E().GetTime().time, gameTime);
}

// Escape on the page over the run is its Back (the pause menu), not Continue.
TEST_F(GameUiTest, EscapeOnTheSettingsPageOverTheRunGoesBackToThePauseMenu) {
  StartGame();
  PressKey(Key::Escape);
  TapAt("Ui/PauseMenu/Panel/SettingsButton");
  ASSERT_TRUE(ActiveAt("Ui/SettingsMenu"));
  PressKey(Key::Escape);
  EXPECT_TRUE(ActiveAt(kPauseMenu));
  EXPECT_EQ(E().GetTime().timeScale, 0.0f);
}

TEST_F(GameUiTest, EscapePausesAndTheNextEscapeContinues) {
  ASSERT_NE(StartGame(), nullptr);
  PressKey(Key::Escape);
  EXPECT_TRUE(Ui()->Paused());
  EXPECT_EQ(E().GetTime().timeScale, 0.0f);
  PressKey(Key::Escape);
  EXPECT_FALSE(Ui()->Paused());
  EXPECT_TRUE(ActiveAt(kGameMenu));
  EXPECT_EQ(E().GetTime().timeScale, 1.0f);
}

// Losing the window's focus pauses a run in play, and nothing else.
TEST_F(GameUiTest, LosingFocusPausesOnlyARunInPlay) {
  ASSERT_NE(StartGame(), nullptr);
  counter_.Listen(Radio::Radio::OnOpenPauseMenu);
  Ui()->OnFocusLost();
  E().Frame();
  EXPECT_TRUE(Ui()->Paused());
  Ui()->OnMinimized();  // already paused: no second pause
  E().Frame();
  EXPECT_EQ(counter_.count, 1);

  ButtonAt(kContinueButton)->Click();
  Player()->IsDead(false);
  Ui()->OnFocusLost();
  E().Frame();
  EXPECT_FALSE(Ui()->Paused());
  EXPECT_TRUE(ActiveAt(kDeadMenu));
  EXPECT_EQ(E().GetTime().timeScale, 1.0f);
  EXPECT_EQ(counter_.count, 1);
}

TEST_F(GameUiTest, HomeFromThePausedGameArrivesAtTheMenuRunning) {
  ASSERT_NE(StartGame(), nullptr);
  ButtonAt(kPauseButton)->Click();
  E().Frame();
  ASSERT_EQ(E().GetTime().timeScale, 0.0f);
  ButtonAt(kPauseHomeButton)->Click();
  E().Frame();
  EXPECT_EQ(E().SceneName(), "MainMenu");
  EXPECT_EQ(E().GetTime().timeScale, 1.0f);
}

// The rescue in each outcome of the ad service. The new scene comes `minSeconds` to
// `maxSeconds` of unscaled time after the tap; only a finished ad carries the score.
struct RescueCase {
  const char* name;
  AdsMode mode;
  double minSeconds, maxSeconds;
  bool carriesScore;
  const char* infoLine;   // nullptr: none expected
  const char* errorLine;  // nullptr: none expected
};

void PrintTo(const RescueCase& c, std::ostream* os) {
  *os << c.name;
}

class RescueTest : public GameUiTest, public ::testing::WithParamInterface<RescueCase> {};

constexpr const char* kShown = "The ad was successfully shown.";
constexpr const char* kFailed = "The ad failed to be shown.";

TEST_P(RescueTest, EndsInANewRunCarryingTheScoreOnlyAfterAFinishedAd) {
  const RescueCase& c = GetParam();
  UseAds(c.mode);
  PlayerControll* p = StartGame();
  ASSERT_NE(p, nullptr);
  // An ad is ready by now (if the service ever has one). No obstacle may end the run
  // first: the obstacles near the start depend on the seed.
  PlayerControll::isInvulnerability = true;
  E().RunSeconds(1.5);
  ASSERT_EQ(PlayerControll::playerState, PlayerState::Alive);
  PlayerControll::isInvulnerability = false;
  PlayerControll::maxScore = 42.5f;
  p->IsDead(false);
  EXPECT_EQ(TextAt(kScoreResult), "42");
  E().Frame();
  ASSERT_TRUE(ActiveAt(kResurrectButton));

  const Handle<PlayerControll> old(p);
  platform::LogCapture log;
  ButtonAt(kResurrectButton)->Click();
  const double tapped = E().GetTime().unscaledTime;
  const std::optional<uint64_t> frames = RunUntil([&] { return NewRunSince(old); }, 12 * 60);
  ASSERT_TRUE(frames) << "no new run within 12 s";
  const double waited = E().GetTime().unscaledTime - tapped;
  EXPECT_GE(waited, c.minSeconds);
  EXPECT_LE(waited, c.maxSeconds);
  EXPECT_EQ(E().SceneName(), "Game");
  EXPECT_EQ(log.Contains(kShown, platform::LogLevel::Debug), c.infoLine != nullptr);
  EXPECT_EQ(log.ContainsError(kFailed), c.errorLine != nullptr);

  E().Frame();  // the new run starts
  EXPECT_EQ(PlayerControll::playerState, PlayerState::Alive);
  EXPECT_EQ(E().GetTime().timeScale, 1.0f);
  EXPECT_EQ(PlayerControll::scoreBeforeResurrect, c.carriesScore ? 42 : 0);
  EXPECT_EQ(PlayerControll::amountOfDeath, c.carriesScore ? 1 : 0);
  EXPECT_FALSE(PlayerControll::isResurrect);
  EXPECT_EQ(ScoreManager::RunScore(), c.carriesScore ? 42 : 0);

  // The next death offers a rescue again only in an ordinary new run.
  PlayerControll::maxScore = 10.2f;
  Player()->IsDead(false);
  EXPECT_EQ(TextAt(kScoreResult), c.carriesScore ? "52" : "10");
  EXPECT_EQ(ActiveAt(kResurrectButton), !c.carriesScore);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RescueTest,
    ::testing::Values(
        // Without ad support the rescue gives up at once: a frame to look, one to load.
        RescueCase{"Unsupported", AdsMode::Unsupported, 0.0, 0.05, false, nullptr, nullptr},
        RescueCase{"NeverReady", AdsMode::NeverReady, 4.0, 4.1, false, nullptr, nullptr},
        RescueCase{"Fail", AdsMode::Fail, 0.0, 0.1, false, nullptr, kFailed},
        RescueCase{"Skip", AdsMode::Skip, 1.0, 1.1, false, nullptr, kFailed},
        RescueCase{"Finish", AdsMode::Finish, 5.0, 5.1, true, kShown, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Tapping the rescue twice must not cost the player the ad: the second tap is ignored
// instead of starting a second wait that would time out and reload a plain new run
// while the first tap's ad still plays.
TEST_F(GameUiTest, ASecondTapOnTheRescueDoesNotCutTheAdShort) {
  UseAds(AdsMode::Finish);
  PlayerControll* p = StartGame();
  ASSERT_NE(p, nullptr);
  E().RunSeconds(1.5);
  PlayerControll::maxScore = 42.5f;
  p->IsDead(false);
  E().Frame();
  const Handle<PlayerControll> old(p);
  ButtonAt(kResurrectButton)->Click();
  E().Frame();
  ButtonAt(kResurrectButton)->Click();
  ASSERT_TRUE(RunUntil([&] { return NewRunSince(old); }, 12 * 60));
  E().Frame();
  EXPECT_EQ(PlayerControll::scoreBeforeResurrect, 42);
  EXPECT_EQ(PlayerControll::amountOfDeath, 1);
}

}  // namespace
}  // namespace run_test
