// A headless autoplay run of the game scene: how fast the whole game (generator, physics,
// triggers, controller, interface, autopilot) runs without a display, and how much memory
// a run needs.
//
// Counters:
//   wall_us_per_game_s  wall-clock microseconds per second of game time (60 frames)
//   x_realtime          seconds of game time per wall-clock second
//   peak_rss_MB         the process's peak resident memory (VmHWM) after the runs

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/store/memory_store.h"
#include "platform/store/store.h"
#include "scenes/autopilot.h"
#include "scenes/register.h"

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

// One iteration: a fresh engine plays "Game" for 120 s of game time at 60 frames per
// second, the autopilot restarting after each death as a player would. Only the frames are
// timed, not making the engine and loading the scene.
void BM_HeadlessAutoplayRun(benchmark::State& state) {
  platform::Log::SetQuiet(true);
  scenes::RegisterSceneComponents();
  const auto frames = static_cast<uint64_t>(kGameSeconds * 60);
  double wallSeconds = 0;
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
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t i = 0; i < frames; ++i) engine.Frame();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
}

BENCHMARK(BM_HeadlessAutoplayRun)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
