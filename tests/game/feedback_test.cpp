// The feedback layer: each moment of play answered once, the shake's setting, haptics,
// the first runs' hints and their stored counts, pop-ups and the death menu's account,
// and the particle pool over a long seeded run.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "core/play_events.h"
#include "feedback/feedback_layer.h"
#include "feedback/first_run_hints.h"
#include "feedback/pop_ups.h"
#include "feedback/run_stats_text.h"
#include "game_test_support.h"
#include "platform/haptics.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "run_support.h"
#include "platform/system_prefs.h"
#include "scenes/autopilot.h"
#include "scenes/steering_mode.h"

namespace {

using game_test::GameFixture;

// A layer with its particles, one palette and a burst of `count` particles per effect
// that shows particles.
const char* kLayerJson = R"({ "name": "Feedback", "components": [
    { "type": "ParticleSystem", "capacity": 64 },
    { "type": "FeedbackLayer", "particles": "Feedback", "hitShake": 0.1,
      "bigSpringShake": 0.1, "deathShake": 0.1, "deathFreezeSeconds": 0 } ],
  "children": [
    { "name": "P", "components": [ { "type": "FeedbackPalette", "theme": "Hospital",
        "debris": "#ff0000" } ] },
    { "name": "L", "components": [ { "type": "FeedbackBurst", "effect": "landing", "count": 3 } ] },
    { "name": "C", "components": [ { "type": "FeedbackBurst", "effect": "coin", "count": 4 } ] },
    { "name": "H", "components": [ { "type": "FeedbackBurst", "effect": "hit", "count": 5,
        "colour": "debris" } ] },
    { "name": "S", "components": [ { "type": "FeedbackBurst", "effect": "shieldEnd", "count": 6 } ] },
    { "name": "D", "components": [ { "type": "FeedbackBurst", "effect": "death", "count": 7 } ] }
  ] })";

// A stand-in for the character: a controller on a body (never started: no run begins).
const char* kPlayerJson = R"({ "name": "Granny", "components": [
    { "type": "Body2D", "bodyType": "Kinematic" },
    { "type": "PlayerControll", "rb": "Granny" } ] })";

class CountingHaptics final : public platform::Haptics {
 public:
  std::vector<int> pulses;  // milliseconds of each
  void Pulse(float, int ms) override { pulses.push_back(ms); }
};

class FeedbackLayerTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    SpawnCamera();
    layer_ = Spawn("test/feedback", kLayerJson)->GetComponent<FeedbackLayer>();
    platform::SceneObject* p = E().Instantiate(*AddTemplate("test/granny", kPlayerJson), {});
    player_ = p->GetComponent<PlayerControll>();
    player_->SetEnabled(false);  // a prop: its run must not start
    E().Frame();
    platform::Haptics::SetCurrent(&haptics_);
  }
  void TearDown() override {
    platform::Haptics::SetCurrent(nullptr);
    GameFixture::TearDown();
  }
  platform::ParticleSystem& Particles() { return *layer_->particles; }

  FeedbackLayer* layer_ = nullptr;
  PlayerControll* player_ = nullptr;
  CountingHaptics haptics_;
};

TEST_F(FeedbackLayerTest, AnswersEachMomentOnceWithItsParticlesShakeAndPulse) {
  struct Case {
    const char* name;
    std::function<void(PlayerControll&)> raise;
    FeedbackLayer::Effect effect;
    size_t particles;
    bool shakes;
    bool pulses;
  };
  const std::vector<Case> cases = {
      {"landing", [](PlayerControll& p) { PlayEvents::OnLanded.Raise(p); },
       FeedbackLayer::kLanding, 3, false, false},
      {"coin", [](PlayerControll&) { PlayEvents::OnCoinTaken.Raise({1, 2}); },
       FeedbackLayer::kCoin, 4, false, false},
      {"hit", [](PlayerControll&) { PlayEvents::OnShellHit.Raise({0, 1}); },
       FeedbackLayer::kHit, 5, true, true},
      {"small spring", [](PlayerControll& p) { PlayEvents::OnSpringJump.Raise(p, false); },
       FeedbackLayer::kSpringTrail, 0, false, false},
      {"big spring", [](PlayerControll& p) { PlayEvents::OnSpringJump.Raise(p, true); },
       FeedbackLayer::kSpringTrail, 0, true, true},
      {"lift", [](PlayerControll& p) { PlayEvents::OnLiftStarted.Raise(p, true); },
       FeedbackLayer::kLiftTrail, 0, false, false},
      {"shield end", [](PlayerControll& p) { PlayEvents::OnShieldEnded.Raise(p); },
       FeedbackLayer::kShieldEnd, 6, false, false},
      {"death", [](PlayerControll& p) { Radio::Radio::PlayerIsDead(p); },
       FeedbackLayer::kDeath, 7, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<int, FeedbackLayer::kEffects> before{};
    for (int e = 0; e < FeedbackLayer::kEffects; ++e)
      before[e] = layer_->Answered(static_cast<FeedbackLayer::Effect>(e));
    const size_t alive = Particles().Alive();
    const size_t pulses = haptics_.pulses.size();
    c.raise(*player_);
    for (int e = 0; e < FeedbackLayer::kEffects; ++e)
      EXPECT_EQ(layer_->Answered(static_cast<FeedbackLayer::Effect>(e)) - before[e],
                e == c.effect ? 1 : 0)
          << "effect " << e;
    EXPECT_EQ(Particles().Alive() - alive, c.particles);
    EXPECT_EQ(haptics_.pulses.size() - pulses, c.pulses ? 1u : 0u);
    E().Frame();
    const platform::Vec2 shake = platform::Camera::Main()->DrawnOffset();
    EXPECT_EQ(shake.x != 0 || shake.y != 0, c.shakes);
    RunSeconds(1.0);  // every particle and shake over
    EXPECT_EQ(Particles().Alive(), 0u);
    EXPECT_EQ(platform::Camera::Main()->DrawnOffset().x, 0.0f);
  }
}

TEST_F(FeedbackLayerTest, ReduceMotionLeavesTheCameraStillAndVibrationOffStopsPulses) {
  store_.SetInt("ReduceMotion", 1);
  store_.SetInt("Vibration", 0);
  platform::Camera* cam = platform::Camera::Main();
  const platform::Vec2 center = cam->DrawnCenter();
  PlayEvents::OnShellHit.Raise({0, 0});
  Radio::Radio::PlayerIsDead(*player_);
  for (int i = 0; i < 10; ++i) {
    E().Frame();
    EXPECT_EQ(cam->DrawnOffset().x, 0.0f);
    EXPECT_EQ(cam->DrawnOffset().y, 0.0f);
    EXPECT_EQ(cam->DrawnCenter().x, center.x);
    EXPECT_EQ(cam->DrawnCenter().y, center.y);
  }
  EXPECT_TRUE(haptics_.pulses.empty());
  // The particles still answer: only motion of the view and pulses are the settings'.
  EXPECT_GT(Particles().Alive(), 0u);
}

TEST_F(FeedbackLayerTest, ShakeMovesTheDrawnViewOnlyNeverTheGamesCamera) {
  platform::Camera* cam = platform::Camera::Main();
  const platform::Vec2 gameCenter = cam->Center();
  PlayEvents::OnShellHit.Raise({0, 0});
  E().Frame();
  EXPECT_NE(cam->DrawnOffset().x, 0.0f);
  EXPECT_EQ(cam->Center().x, gameCenter.x);
  EXPECT_EQ(cam->Center().y, gameCenter.y);
  EXPECT_EQ(platform::ScreenBorderX(false), cam->HalfWidth());
}

TEST_F(FeedbackLayerTest, BurstsTakeTheirThemesPaletteColour) {
  ASSERT_NE(layer_->Palette(), nullptr);
  EXPECT_EQ(layer_->Palette()->theme, SceneName::Hospital);
  EXPECT_EQ(layer_->Palette()->debris, (platform::Color{1, 0, 0, 1}));
}

// --- the particle pool ---

TEST_F(GameFixture, ParticlePoolKeepsItsSizeAndGivesUpTheOldestWhenFull) {
  SpawnCamera();
  auto* ps = Spawn("test/ps", R"({ "name": "PS", "components": [
      { "type": "ParticleSystem", "capacity": 10 } ] })")->GetComponent<platform::ParticleSystem>();
  platform::ParticleBurst b;
  b.count = 4;
  b.lifeMin = b.lifeMax = 1.0f;
  for (int i = 0; i < 30; ++i) ps->Emit(b, {0, 0}, {});
  EXPECT_EQ(ps->Capacity(), 10u);
  EXPECT_EQ(ps->Alive(), 10u);
  ps->Step(0.5f);
  EXPECT_EQ(ps->Alive(), 10u);
  ps->Step(0.6f);
  EXPECT_EQ(ps->Alive(), 0u);
  // Slots freed are taken again: the pool serves as many bursts as it is asked for.
  for (int i = 0; i < 2; ++i) ps->Emit(b, {0, 0}, {});
  EXPECT_EQ(ps->Alive(), 8u);
  EXPECT_EQ(ps->Capacity(), 10u);
}

// --- the first runs' hints ---

class HintsTest : public GameFixture {
 protected:
  // One run: a fresh hints object, started; returns it.
  FirstRunHints* NewRun() {
    if (hintsObject_) E().Destroy(hintsObject_);
    hintsObject_ = Spawn("test/hints" + std::to_string(++runs_), R"({ "name": "Hints",
        "components": [ { "type": "FirstRunHints", "runsToRetire": 3 } ] })");
    E().Frame();
    return hintsObject_->GetComponent<FirstRunHints>();
  }
  void Steer() {
    E().GetInput().SetKey(platform::Key::D, true);
    E().Frame();
    E().GetInput().SetKey(platform::Key::D, false);
    E().Frame();
  }
  platform::SceneObject* hintsObject_ = nullptr;
  int runs_ = 0;
};

TEST_F(HintsTest, SteerHintGoesAtTheFirstSteerAndRetiresAfterThreeRunsOfSteering) {
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE(run);
    FirstRunHints* h = NewRun();
    EXPECT_TRUE(h->SteerHintShown());
    RunSeconds(2.0);  // not steering: the hint stays
    EXPECT_TRUE(h->SteerHintShown());
    Steer();
    EXPECT_FALSE(h->SteerHintShown());
    Steer();  // steering again in the same run counts once
    EXPECT_EQ(store_.GetInt(FirstRunHints::kSteerRunsKey), run);
  }
  FirstRunHints* h = NewRun();
  EXPECT_FALSE(h->SteerHintShown());
  // The throw hint keeps its own count: no throw yet, so it is still wanted.
  EXPECT_EQ(store_.GetInt(FirstRunHints::kThrowRunsKey), 0);
}

TEST_F(HintsTest, ThrowCountsOncePerRun) {
  FirstRunHints* h = NewRun();
  PlayEvents::OnThrow.Raise();
  PlayEvents::OnThrow.Raise();
  EXPECT_EQ(store_.GetInt(FirstRunHints::kThrowRunsKey), 1);
  EXPECT_FALSE(h->ThrowHintShown());
}

// The steering the hint shows on each kind of device, with the launch's steering choice
// applied (scenes::SteeringModeListener) as the game's launches apply it.
struct SteeringCase {
  const char* device;
  int storedMode;  // -1: none stored; else SettingsPage::kSteeringTilt / kSteeringTouch
  bool sensor, touchScreen, fingerSeen;
  FirstRunHints::Steering shown;
};

class SteeringHintTest : public GameFixture, public ::testing::WithParamInterface<SteeringCase> {
 protected:
  void TearDown() override {
    platform::CurrentSystemPrefs() = {};
    GameFixture::TearDown();
  }
};

TEST_P(SteeringHintTest, ShowsWhatSteersOnTheDevice) {
  const SteeringCase& c = GetParam();
  if (c.storedMode >= 0) store_.SetInt("SteeringMode", c.storedMode);
  platform::CurrentSystemPrefs().touchScreen = c.touchScreen;
  platform::Input& in = E().GetInput();
  if (c.sensor) in.SetSensorAcceleration({0, 0, -1});
  scenes::SteeringModeListener steering(E());
  E().Frame();
  if (c.fingerSeen) {
    // A tap on the home screen's Play, long before the run.
    in.SetFinger(1, {270, 800}, platform::Input::Side::Right, true);
    E().Frame();
    in.SetFinger(1, {270, 800}, platform::Input::Side::Right, false);
    E().Frame();
  }
  EXPECT_EQ(FirstRunHints::SteeringInUse(), c.shown);
}

using Steering = FirstRunHints::Steering;
INSTANTIATE_TEST_SUITE_P(
    Devices, SteeringHintTest,
    ::testing::Values(
        SteeringCase{"desktop with a keyboard", -1, false, false, false, Steering::Keys},
        SteeringCase{"desktop, touch chosen, no touch screen", 1, false, false, false,
                     Steering::Keys},
        SteeringCase{"desktop touch screen after its first finger", -1, false, false, true,
                     Steering::Touch},
        SteeringCase{"phone browser without a motion sensor", -1, false, true, false,
                     Steering::Touch},
        SteeringCase{"phone, tilt chosen, motion permission refused", 0, false, true, false,
                     Steering::Touch},
        SteeringCase{"phone whose sensor answers", -1, true, true, true, Steering::Tilt},
        SteeringCase{"phone whose sensor answers, touch chosen", 1, true, true, false,
                     Steering::Touch},
        SteeringCase{"desktop with a sensor (a convertible)", -1, true, false, false,
                     Steering::Tilt}),
    [](const ::testing::TestParamInfo<SteeringCase>& info) {
      std::string name;
      for (const char* p = info.param.device; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

// --- the death menu's account ---

TEST(RunStatsText, DangerNamesReadAsAPlayerReadsThem) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"HellImp", "imp"},
      {"GameFlowerPot(Clone)", "flower pot"},
      {"Bedpan", "bedpan"},
      {"HeavenStormCloud", "storm cloud"},
      {"Hell", "hell"},  // a theme word alone is the name
      {"hive_plank", "hive plank"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(RunStatsText::DangerName(in), out) << in;
}

// --- whole runs of the shipped game scene ---

class FeedbackRunTest : public run_test::RunFixture {};

TEST_F(FeedbackRunTest, DeathMenuTellsTheRunAndThePoolNeverGrowsOverALongClimb) {
  ASSERT_NE(StartGame(), nullptr);
  auto* particles = E().FindComponent<platform::ParticleSystem>();
  auto* layer = E().FindComponent<FeedbackLayer>();
  ASSERT_NE(particles, nullptr);
  ASSERT_NE(layer, nullptr);
  const size_t capacity = particles->Capacity();
  size_t most = 0;
  scenes::Autopilot pilot(E());
  RunUntil(
      [&] {
        most = std::max(most, particles->Alive());
        return PlayerControll::playerState == PlayerState::Dead;
      },
      5 * kFrameCap);
  ASSERT_EQ(PlayerControll::playerState, PlayerState::Dead);
  E().Frame();
  EXPECT_GT(layer->Answered(FeedbackLayer::kLanding), 0);
  EXPECT_EQ(layer->Answered(FeedbackLayer::kDeath), 1);
  EXPECT_EQ(particles->Capacity(), capacity);
  EXPECT_LE(most, capacity);
  EXPECT_GT(most, 0u);
  const std::string stats = TextAt("Ui/DeadMenu/Panel/RunStats");
  EXPECT_NE(stats.find("Height "), std::string::npos) << stats;
  EXPECT_NE(stats.find("Best " + std::to_string(ScoreManager::GetMaxScore())), std::string::npos)
      << stats;
  const std::string end = TextAt("Ui/DeadMenu/Panel/RunEnd");
  EXPECT_TRUE(end == "Fell out of view" || end.rfind("Caught by the ", 0) == 0) << end;
}

TEST_F(FeedbackRunTest, NewBestBannerComesTheMomentTheRunPassesTheStoredBest) {
  store_.SetInt(Vantorel::Constants::SCORE_PREFIX, 3);
  ASSERT_NE(StartGame(), nullptr);
  auto* pop = E().FindComponent<PopUps>();
  ASSERT_NE(pop, nullptr);
  EXPECT_TRUE(pop->HasBestLine());
  EXPECT_FLOAT_EQ(pop->BestLineY(), 3.0f);
  scenes::Autopilot pilot(E());
  bool shown = false;
  RunUntil([&] {
    if (ScoreManager::RunScore() <= 3) {
      EXPECT_NE(pop->Banner(), "New best!");
      return false;
    }
    shown = pop->Banner() == "New best!";
    return true;
  });
  EXPECT_TRUE(shown);
}

}  // namespace
