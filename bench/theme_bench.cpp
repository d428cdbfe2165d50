// Drawing a themed game scene in progress, headless with SDL's software renderer.
//
//   theme_bench                        the Google Benchmark cases below
//   theme_bench --first-frame THEME    loads the game scene under THEME, draws its first
//                                      frame and prints the time from load to that frame
//
// BM_ThemedGameFrame/<theme>/<width>: the shipped "Game" scene in play under one theme
// (bench/game_scene.h), one frame drawn per iteration. Sizes: 540 x 960 and 1080 x 2400.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bench/game_scene.h"

namespace {
using namespace platform;

void BM_ThemedGameFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(1));
  bench::DrawGameSceneInPlay(state, kThemes[state.range(0)], width, width == 540 ? 960 : 2400);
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
  std::unique_ptr<bench::GameSceneRun> run = bench::OpenGameScene(theme, 540, 960);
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
