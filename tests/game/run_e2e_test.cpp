// Whole sessions as a player has them: from the home screen into the climb, death,
// restart from the death menu, a second death, and the best score still there at the
// next launch. Headless, 1/60 s frames, fixed seeds, settings in a file of their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/score_manager.h"
#include "platform/store/file_store.h"
#include "run_support.h"
#include "scenes/autopilot.h"
#include "scenes/run_monitor.h"

namespace run_test {
namespace {

class SessionTest : public ::testing::Test {
 protected:
  // Both autoplay runs of this seed end within two minutes of game time when the process
  // has loaded no game scene before (each load of the scene draws its level from the
  // seed and the number of earlier loads, so other tests run before this one in the
  // same process change the levels and the run lengths).
  static constexpr uint32_t kSeed = 62;
  // A failure must not hang: ten minutes of game time at most, five times what the two
  // runs take.
  static constexpr uint64_t kFrameCap = 10ull * 60 * 60;

  void SetUp() override {
    scenes::RegisterSceneComponents();
    ResetRunStatics();
    dir_ = std::filesystem::path(NC_TEST_BINARY_DIR) / "run-e2e-data" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override {
    platform::SeedPolicy::Release();
    ResetRunStatics();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  DeathRecorder deaths_;
};

TEST_F(SessionTest, TwoAutoplayRunsFromTheHomeScreenKeepTheBestScoreForTheNextLaunch) {
  platform::SeedPolicy::Fix(kSeed);
  std::vector<scenes::RunSummary> runs;
  int32_t best = -1;
  {
    platform::FileStore store(dir_);
    platform::Store::ScopedCurrent useStore(store);
    platform::Engine engine(platform::EngineConfig{NC_TEST_ASSETS, 1.0f / 60.0f});
    ASSERT_TRUE(engine.LoadSceneNow("MainMenu"));
    scenes::Autopilot autopilot(engine);
    scenes::RunMonitor monitor(engine);
    deaths_.Listen();
    for (uint64_t i = 0; i < kFrameCap && deaths_.Count() < 2; ++i) {
      autopilot.SetRestartAllowed(monitor.Finished().size() < 2);
      engine.Frame();
      // The autopilot would ask for a scene that cannot load again every frame.
      ASSERT_EQ(engine.FailedSceneLoads(), 0u) << "a scene failed to load (see the log)";
    }
    engine.RunFrames(2);  // the monitor notes the second death at the end of a frame
    ASSERT_EQ(deaths_.Count(), 2) << "the two runs did not end within the frame cap";
    EXPECT_EQ(engine.SceneName(), "Game");
    runs = monitor.Finished();
    best = ScoreManager::GetMaxScore();
    engine.DestroyAllObjects();
  }
  Radio::Radio::ClearAllForTests();

  ASSERT_EQ(runs.size(), 2u);
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE("run " + std::to_string(i + 1) + ": " + scenes::FormatRunSummary(runs[i]));
    EXPECT_EQ(runs[i].end, "death");
    EXPECT_GT(runs[i].frames, 0u);
    EXPECT_EQ(runs[i].score, deaths_.scores[i]);
  }
  EXPECT_EQ(best, *std::max_element(deaths_.scores.begin(), deaths_.scores.end()));
  EXPECT_GT(best, 0);

  // The next launch: a new engine on the same folder.
  platform::FileStore store(dir_);
  platform::Store::ScopedCurrent useStore(store);
  EXPECT_EQ(ScoreManager::GetMaxScore(), best);
  platform::Engine engine(platform::EngineConfig{NC_TEST_ASSETS, 1.0f / 60.0f});
  ASSERT_TRUE(engine.LoadSceneNow("MainMenu"));
  engine.Frame();
  platform::SceneObject* label = engine.Find("Canvas/BestBadge/Best");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponent<platform::UiText>()->Text(), "Best " + std::to_string(best));
  engine.DestroyAllObjects();
}

// Notes the unscaled time of every scene load.
struct LoadClock final : platform::FrameListener {
  std::vector<double> loads;
  void OnSceneLoaded(platform::Engine& e, const std::string&) override {
    loads.push_back(e.GetTime().unscaledTime);
  }
};

// The autopilot looks at each death menu for a while before it restarts, the menus of
// later runs as much as the first.
TEST_F(SessionTest, TheAutopilotLooksAtEveryDeathMenuBeforeRestarting) {
  platform::SeedPolicy::Fix(kSeed);
  platform::MemoryStore store;
  platform::Store::ScopedCurrent useStore(store);
  platform::Engine engine(platform::EngineConfig{NC_TEST_ASSETS, 1.0f / 60.0f});
  LoadClock clock;
  engine.AddFrameListener(&clock);
  ASSERT_TRUE(engine.LoadSceneNow("Game"));
  scenes::Autopilot autopilot(engine);
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    engine.RunFrames(30);
    PlayerControll* p = engine.FindComponent<PlayerControll>();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(PlayerControll::playerState, PlayerState::Alive);
    p->IsDead(false);
    const double died = engine.GetTime().unscaledTime;
    const size_t loads = clock.loads.size();
    for (int i = 0; i < 5 * 60 && clock.loads.size() == loads; ++i) engine.Frame();
    ASSERT_EQ(clock.loads.size(), loads + 1) << "no restart within 5 s";
    EXPECT_GE(clock.loads.back() - died, scenes::Autopilot::kDeathMenuPause);
  }
  engine.DestroyAllObjects();
  engine.RemoveFrameListener(&clock);
}

}  // namespace
}  // namespace run_test
