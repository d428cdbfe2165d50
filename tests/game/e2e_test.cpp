// The climb from end to end: the game scene played headless by the autopilot at 60
// frames per second, with fixed seeds.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/score_manager.h"
#include "game_test_support.h"
#include "platform/ui/ui_text.h"
#include "scenes/autopilot.h"
#include "scenes/run_monitor.h"

namespace game_test {
namespace {

struct RunResult {
  scenes::RunSummary summary;
  std::string line;
  std::string scoreText;
  int32_t runScore = 0;
};

// One run of "Game" in an engine of its own, as a fresh launch would make it.
RunResult PlayGame(uint32_t seed, double seconds) {
  RegisterTestComponents();
  ResetGameStatics();
  platform::SeedPolicy::Fix(seed);
  platform::MemoryStore store;
  platform::Store::ScopedCurrent scoped(store);
  RunResult r;
  {
    platform::Engine engine(platform::EngineConfig{NC_TEST_ASSETS, 1.0f / 60.0f});
    EXPECT_TRUE(engine.LoadSceneNow("Game"));
    scenes::Autopilot pilot(engine);
    pilot.SetRestartAllowed(false);  // one run: a death ends it
    scenes::RunMonitor monitor(engine);
    const auto frames = static_cast<uint64_t>(seconds * 60 + 0.5);
    for (uint64_t i = 0; i < frames && monitor.InRun(); ++i) engine.Frame();
    r.summary = monitor.Current();
    r.summary.seed = seed;
    r.line = scenes::FormatRunSummary(r.summary);
    r.runScore = ScoreManager::RunScore();
    if (platform::SceneObject* text = engine.Find("Ui/GameMenu/ScoreBadge/Score"))
      r.scoreText = text->GetComponent<platform::UiText>()->Text();
  }
  platform::SeedPolicy::Release();
  Radio::Radio::ClearAllForTests();
  return r;
}

// --- runs in a fresh process ------------------------------------------------------------------
//
// A seeded run is reproduced by a new launch, not by a second engine in the same process
// (see the disabled test at the end), so every run checked here is played by a child
// process of this test program: its result then does not depend on which tests ran before.

constexpr const char* kChildSeedVariable = "NC_GAME_TEST_CHILD_SEED";
constexpr const char* kChildTest = "GameRunChild.DISABLED_PrintRun";

// Run only as a child of the tests below: one run, its results on stdout.
TEST(GameRunChild, DISABLED_PrintRun) {
  const char* seed = std::getenv(kChildSeedVariable);
  ASSERT_NE(seed, nullptr);
  platform::Log::SetQuiet(true);
  const RunResult r = PlayGame(static_cast<uint32_t>(std::stoul(seed)), 60.0);
  std::printf("%s\nmaxScore=%.4f\nbadge=%s\nrunScore=%d\n", r.line.c_str(),
              static_cast<double>(PlayerControll::maxScore), r.scoreText.c_str(), r.runScore);
}

struct ChildRun {
  std::string line;  // the summary line, or what went wrong
  float maxScore = 0;
  std::string badge;
  std::string runScore;
};

// The value after "<key>=" up to the end of its line in `out`.
std::string ValueOf(const std::string& out, const std::string& key) {
  const size_t at = out.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  const size_t from = at + key.size() + 2;
  return out.substr(from, out.find('\n', from) - from);
}

ChildRun RunInFreshProcess(uint32_t seed) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // A child that hangs is ended after five minutes; timeout's exit code fails the run.
  const std::string command =
      std::string(kChildSeedVariable) + "=" + std::to_string(seed) + " timeout -k 10 300 '" + self +
      "' --gtest_also_run_disabled_tests --gtest_filter=" + kChildTest + " 2>/dev/null";
  ChildRun r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    r.line = "popen failed";
    return r;
  }
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe)) out += buf;
  const int status = pclose(pipe);
  const size_t at = out.find("run: ");
  if (status != 0 || at == std::string::npos) {
    r.line = "child failed: " + out;
    return r;
  }
  r.line = out.substr(at, out.find('\n', at) - at);
  r.maxScore = std::stof("0" + ValueOf(out, "maxScore"));
  r.badge = ValueOf(out, "badge");
  r.runScore = ValueOf(out, "runScore");
  return r;
}

// With dangers on the climb a minute is not always survived, so each seeded run must
// climb at a steady pace while it lasts (past its first 10 s), and at least one of them
// must last the minute above 60.
TEST(GameRunTest, TheAutopilotClimbsSteadilyAndSomeRunsPassSixtyInAMinute) {
  int fullMinutes = 0;
  for (const uint32_t seed : {7u, 20240u, 1u, 2u}) {
    const ChildRun r = RunInFreshProcess(seed);
    SCOPED_TRACE(r.line);
    ASSERT_EQ(r.line.rfind("run: seed=" + std::to_string(seed) + " ", 0), 0u);
    const size_t at = r.line.find(" seconds=");
    const float seconds = at == std::string::npos ? 0.0f : std::stof(r.line.substr(at + 9));
    if (r.line.find(" end=time") != std::string::npos) {
      EXPECT_NE(r.line.find(" frames=3600 "), std::string::npos);
      EXPECT_GT(r.maxScore, 60.0f);
      ++fullMinutes;
    } else {
      EXPECT_NE(r.line.find(" end=death cause="), std::string::npos);
    }
    if (seconds >= 10.0f) {
      EXPECT_GT(r.maxScore / seconds, 0.9f);
    }
    // The score badge shows the run's score (it is refreshed on every fixed step).
    EXPECT_EQ(r.badge, r.runScore);
    EXPECT_EQ(r.runScore, std::to_string(static_cast<int>(r.maxScore)));
  }
  EXPECT_GE(fullMinutes, 1);
}

TEST(GameRunRepeatTest, TheSameSeedGivesTheSameRunInEveryLaunch) {
  const ChildRun first = RunInFreshProcess(7);
  ASSERT_EQ(first.line.rfind("run: seed=7 ", 0), 0u) << first.line;
  EXPECT_EQ(RunInFreshProcess(7).line, first.line);
  EXPECT_NE(RunInFreshProcess(8).line, first.line);
}

// A fresh engine with the same fixed seed replays the run, whatever ran before it in the
// process.
TEST(GameRunRepeatTest, TheSameSeedGivesTheSameRunTwiceInOneProcess) {
  const RunResult first = PlayGame(7, 60.0);
  const RunResult second = PlayGame(7, 60.0);
  EXPECT_EQ(first.line, second.line);
}

}  // namespace
}  // namespace game_test
