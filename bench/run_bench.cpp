// A headless autoplay run of the game scene: how fast the whole game (generator, physics,
// triggers, controller, interface, autopilot) runs without a display, and how much memory
// a run needs.
//
// Counters:
//   wall_us_per_game_s  wall-clock microseconds per second of game time (60 frames)
//   x_realtime          seconds of game time per wall-clock second
//   peak_rss_MB         the process's peak resident memory (VmHWM) after the runs
//   shots, hits         (120 s runs) throws made and obstacles removed by shells per
//                       iteration, and obstacles_seen: obstacles made per iteration, so
//                       the figures show the dangers and the weapon at work
//   load_ms_median      (full run) median wall time of the frame that loads a scene
//                       (reading and building the file, removing the old scene)
//   load_to_play_ms_median  the same frame and the next, where the new scene starts
//   run_game_s          (full run) game seconds from the home screen to the death
//   link_chars_*        (challenge link) the length of the address fragment that sends
//                       each of 50 seeded challenge climbs (up to 180 s each, ended by
//                       death or the bound): median and largest, and per minute climbed

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/player_controll.h"
#include "core/score_manager.h"
#include "ghost/ghost_runner.h"
#include "meta/challenge.h"
#include "meta/challenge_climb.h"
#include "meta/challenge_menu.h"
#include "meta/climb_mode.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/store/memory_store.h"
#include "platform/store/store.h"
#include "obstacles/kill_obj.h"
#include "obstacles/weapon.h"
#include "scenes/autopilot.h"
#include "scenes/register.h"
#include "scenes/run_monitor.h"

namespace {

constexpr double kGameSeconds = 120.0;
constexpr uint32_t kSeed = 7;

// VmHWM from /proc/self/status in MiB; 0 where the file is not there.
double PeakRssMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) != 0) continue;
    std::istringstream fields(line.substr(6));
    double kib = 0;
    fields >> kib;
    return kib / 1024.0;
  }
  return 0;
}

// Counts the obstacles made, by the deadly components that appear (once a second, so
// that it costs nothing to speak of).
class ObstacleCounter final : public platform::FrameListener {
 public:
  void OnDraw(platform::Engine& engine) override {
    if (engine.GetTime().frameCount % 60 != 0) return;
    for (platform::SceneObject* o : engine.FindWithTag("Fire")) {
      KillObj* k = o->GetComponent<KillObj>();
      if (!k) continue;
      bool known = false;
      for (const auto& h : known_) known |= h.Get() == k;
      if (!known) {
        known_.emplace_back(k);
        ++seen;
      }
    }
    std::erase_if(known_, [](const platform::Handle<KillObj>& h) { return !h; });
  }
  int64_t seen = 0;

 private:
  std::vector<platform::Handle<KillObj>> known_;
};

// One iteration: a fresh engine plays "Game" for 120 s of game time at 60 frames per
// second, the autopilot restarting after each death as a player would. Only the frames are
// timed, not making the engine and loading the scene.
void BM_HeadlessAutoplayRun(benchmark::State& state) {
  platform::Log::SetQuiet(true);
  scenes::RegisterSceneComponents();
  const auto frames = static_cast<uint64_t>(kGameSeconds * 60);
  double wallSeconds = 0;
  const int64_t throws0 = Weapon::throwsMade, hits0 = Weapon::shellHits;
  int64_t obstaclesSeen = 0;
  for (auto _ : state) {
    platform::SeedPolicy::Fix(kSeed);
    platform::MemoryStore store;
    platform::Store::ScopedCurrent scoped(store);
    platform::Engine engine(platform::EngineConfig{NC_DEFAULT_ASSETS, 1.0f / 60.0f});
    if (!engine.LoadSceneNow("Game")) {
      state.SkipWithError("the scene Game did not load");
      break;
    }
    scenes::Autopilot pilot(engine);
    ObstacleCounter counter;
    engine.AddFrameListener(&counter);
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t i = 0; i < frames; ++i) engine.Frame();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engine.RemoveFrameListener(&counter);
    obstaclesSeen += counter.seen;
    state.SetIterationTime(wall);
    wallSeconds += wall;
    benchmark::DoNotOptimize(engine.ObjectCount());
  }
  platform::SeedPolicy::Release();
  const double gameSeconds = kGameSeconds * static_cast<double>(state.iterations());
  if (wallSeconds > 0) {
    state.counters["wall_us_per_game_s"] = wallSeconds * 1e6 / gameSeconds;
    state.counters["x_realtime"] = gameSeconds / wallSeconds;
  }
  state.counters["peak_rss_MB"] = PeakRssMiB();
  const auto n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["shots"] = static_cast<double>(Weapon::throwsMade - throws0) / n;
  state.counters["hits"] = static_cast<double>(Weapon::shellHits - hits0) / n;
  state.counters["obstacles_seen"] = static_cast<double>(obstaclesSeen) / n;
}

BENCHMARK(BM_HeadlessAutoplayRun)->UseManualTime()->Unit(benchmark::kMillisecond);

// Times the scene loads that happen inside frames (a button's load of the next scene):
// the whole frame of the load, which reads and builds the scene file, and that frame
// plus the next, in which the new scene's components start (the game scene makes its 50
// platforms then). The rest of such a frame costs some microseconds.
class LoadTimer final : public platform::FrameListener {
 public:
  void OnInput(platform::Engine&) override { frameStart_ = Clock::now(); }
  void OnSceneLoaded(platform::Engine&, const std::string&) override {
    loadFrameStart_ = frameStart_;
    state_ = State::LoadFrame;
  }
  void OnDraw(platform::Engine&) override {
    if (state_ == State::LoadFrame) {
      loads.push_back(Since(loadFrameStart_));
      state_ = State::FirstFrame;
    } else if (state_ == State::FirstFrame) {
      toPlay.push_back(Since(loadFrameStart_));
      state_ = State::Idle;
    }
  }
  std::vector<double> loads, toPlay;

 private:
  using Clock = std::chrono::steady_clock;
  enum class State { Idle, LoadFrame, FirstFrame };
  static double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
  }
  Clock::time_point frameStart_ = Clock::now(), loadFrameStart_ = Clock::now();
  State state_ = State::Idle;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One iteration: a fresh engine opens the home screen; the autopilot presses Play and
// climbs until the character dies (seed 62 dies after about 80 s of game time). Times the
// whole session, scene loads included, and each load on its own.
void BM_FullRunFromHomeToDeath(benchmark::State& state) {
  platform::Log::SetQuiet(true);
  scenes::RegisterSceneComponents();
  constexpr uint32_t kRunSeed = 62;
  constexpr uint64_t kFrameCap = 60ull * 60 * 30;  // 30 minutes of game time
  double wallSeconds = 0, gameSeconds = 0, runSeconds = 0;
  std::vector<double> loads, toPlay;
  for (auto _ : state) {
    platform::SeedPolicy::Fix(kRunSeed);
    platform::MemoryStore store;
    platform::Store::ScopedCurrent scoped(store);
    platform::Engine engine(platform::EngineConfig{NC_DEFAULT_ASSETS, 1.0f / 60.0f});
    const auto start = std::chrono::steady_clock::now();
    if (!engine.LoadSceneNow("MainMenu")) {
      state.SkipWithError("the scene MainMenu did not load");
      break;
    }
    LoadTimer timer;  // from here on every load happens inside a frame
    engine.AddFrameListener(&timer);
    scenes::Autopilot pilot(engine);
    pilot.SetRestartAllowed(false);
    scenes::RunMonitor monitor(engine);
    uint64_t frames = 0;
    while (monitor.Finished().empty() && frames < kFrameCap) {
      engine.Frame();
      ++frames;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engine.RemoveFrameListener(&timer);
    if (monitor.Finished().empty()) {
      state.SkipWithError("the run did not end");
      break;
    }
    state.SetIterationTime(wall);
    wallSeconds += wall;
    gameSeconds += static_cast<double>(frames) / 60.0;
    runSeconds += monitor.Finished().front().seconds;
    loads.insert(loads.end(), timer.loads.begin(), timer.loads.end());
    toPlay.insert(toPlay.end(), timer.toPlay.begin(), timer.toPlay.end());
  }
  platform::SeedPolicy::Release();
  if (wallSeconds > 0 && state.iterations() > 0) {
    state.counters["wall_us_per_game_s"] = wallSeconds * 1e6 / gameSeconds;
    state.counters["x_realtime"] = gameSeconds / wallSeconds;
    state.counters["run_game_s"] = runSeconds / static_cast<double>(state.iterations());
    state.counters["load_ms_median"] = Median(loads) * 1e3;
    state.counters["load_to_play_ms_median"] = Median(toPlay) * 1e3;
  }
  state.counters["peak_rss_MB"] = PeakRssMiB();
}

BENCHMARK(BM_FullRunFromHomeToDeath)->UseManualTime()->Unit(benchmark::kMillisecond);

// Not a timing: the size of what "Challenge a friend" sends. 50 seeded challenge climbs
// (layout seeds 1001.., every theme in turn) are played by the autopilot until the death
// or 180 s, and each run's link is made as the death menu makes it (the ghost's recorder's
// path, thinned as the game scene thins it).
void BM_ChallengeLinkSize(benchmark::State& state) {
  platform::Log::SetQuiet(true);
  scenes::RegisterSceneComponents();
  static constexpr const char* kThemes[] = {"Game", "GameMilitary", "Heaven", "Hell",
                                            "Halloween", "Hospital", "Sky"};
  std::vector<double> chars, perMinute, fullRuns;
  for (auto _ : state) {
    for (uint32_t s = 1; s <= 50; ++s) {
      platform::SeedPolicy::Fix(s);
      platform::MemoryStore store;
      platform::Store::ScopedCurrent scoped(store);
      platform::Engine engine(platform::EngineConfig{NC_DEFAULT_ASSETS, 1.0f / 60.0f});
      engine.LoadSceneNow("MainMenu");
      std::string error;
      Challenge::Open({1000 + s, kThemes[s % 7], 0, 0.0f, "", ""}, engine, &error);
      scenes::Autopilot pilot(engine);
      pilot.SetRestartAllowed(false);
      scenes::RunMonitor monitor(engine);
      for (int f = 0; f < 180 * 60 + 2 && monitor.Finished().empty(); ++f) engine.Frame();
      const scenes::RunSummary run = monitor.Current();
      const std::optional<Challenge::Record> r = Challenge::OfRun(
          run.score, static_cast<float>(run.height),
          EncodeGhostTrack(ChallengeMenu::Thinned(GhostRunner::Recorder().Track(), 0.2f)));
      if (!r) continue;
      const double n = static_cast<double>(Challenge::ToText(*r).size());
      chars.push_back(n);
      if (run.seconds > 1) perMinute.push_back(n * 60.0 / run.seconds);
      if (run.seconds >= 179) fullRuns.push_back(n);
    }
    ClimbMode::Current() = ClimbMode{};
  }
  platform::SeedPolicy::Release();
  state.counters["link_chars_median"] = Median(chars);
  state.counters["link_chars_max"] = chars.empty() ? 0 : *std::max_element(chars.begin(), chars.end());
  state.counters["link_chars_per_min_median"] = Median(perMinute);
  state.counters["runs_of_180s"] = static_cast<double>(fullRuns.size());
  state.counters["link_chars_180s_max"] =
      fullRuns.empty() ? 0 : *std::max_element(fullRuns.begin(), fullRuns.end());
}

BENCHMARK(BM_ChallengeLinkSize)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

