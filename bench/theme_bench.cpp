// Drawing a themed game scene in progress, headless with SDL's software renderer.
//
//   theme_bench                        the Google Benchmark cases below
//   theme_bench --first-frame THEME    loads the game scene under THEME, draws its first
//                                      frame and prints the time from load to that frame
//
// BM_ThemedGameFrame/<theme>/<width>: the shipped "Game" scene under one theme, played by
// the autopilot for 20 s of game time (parallax, the background column, platforms,
// obstacles, boosters, coins and the interface all in view), then one frame drawn per
// iteration while the climb goes on between iterations (the game step is outside the
// timing). Sizes: 540 x 960 and 1080 x 2400.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/game_types.h"
#include "meta/game_scenes_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/render/display.h"
#include "platform/store/memory_store.h"
#include "platform/store/store.h"
#include "scenes/autopilot.h"
#include "scenes/register.h"

namespace {
using namespace platform;

constexpr SceneName kThemes[] = {SceneName::Game,      SceneName::GameMilitary,
                                 SceneName::Heaven,    SceneName::Hell,
                                 SceneName::Halloween, SceneName::Hospital,
                                 SceneName::Sky};

struct Run {
  MemoryStore store;
  Store::ScopedCurrent scoped{store};
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Display> display;
  std::unique_ptr<scenes::Autopilot> autopilot;
};

// The game scene under `theme` and a headless display that draws only when asked: it is
// taken off the engine's frame listeners, so the game step draws nothing.
std::unique_ptr<Run> Open(SceneName theme, int width, int height) {
  Log::SetQuiet(true);
  scenes::RegisterSceneComponents();
  SeedPolicy::Fix(7);
  GameScenesManager::themeOfThisLaunch = theme;
  auto run = std::make_unique<Run>();
  run->engine = std::make_unique<Engine>(EngineConfig{NC_DEFAULT_ASSETS, 1.0f / 60.0f});
  DisplayConfig dc;
  dc.headless = true;
  dc.width = width;
  dc.height = height;
  std::string error;
  run->display = Display::Create(*run->engine, dc, &error);
  if (!run->display || !run->engine->LoadSceneNow("Game")) {
    std::fprintf(stderr, "theme_bench: %s\n", error.c_str());
    std::exit(1);
  }
  run->engine->RemoveFrameListener(run->display.get());
  return run;
}

void BM_ThemedGameFrame(benchmark::State& state) {
  const SceneName theme = kThemes[state.range(0)];
  const int width = static_cast<int>(state.range(1));
  const int height = width == 540 ? 960 : 2400;
  std::unique_ptr<Run> run = Open(theme, width, height);
  run->autopilot = std::make_unique<scenes::Autopilot>(*run->engine);
  run->autopilot->SetRestartAllowed(true);
  run->engine->RunSeconds(20.0);
  run->display->OnDraw(*run->engine);  // every raster of this view made once
  for (auto _ : state) {
    state.PauseTiming();
    run->engine->Frame();
    state.ResumeTiming();
    run->display->OnDraw(*run->engine);
  }
  state.SetLabel(std::string(NameOf(theme)) + " " + std::to_string(width) + "x" +
                 std::to_string(height));
  run->autopilot.reset();
  GameScenesManager::themeOfThisLaunch.reset();
}
BENCHMARK(BM_ThemedGameFrame)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {540, 1080}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int FirstFrame(const char* themeName) {
  SceneName theme{};
  if (!ParseEnum(themeName, theme)) return 2;
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<Run> run = Open(theme, 540, 960);
  run->engine->Frame();
  run->display->OnDraw(*run->engine);
  const double ms =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1e3;
  std::printf("%s: first frame of the game scene drawn %.1f ms after its load began\n",
              themeName, ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--first-frame") == 0) return FirstFrame(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
