#pragma once
// The shipped "Game" scene in play, for the drawing benchmarks (render_bench,
// theme_bench): loaded headless with SDL's software renderer at a chosen size, played
// by the autopilot for 20 s of game time so that parallax, the background column,
// platforms, obstacles, boosters, coins and the interface are all in view, then drawn
// one frame per iteration while the climb goes on between iterations (the game step is
// outside the timing). With `ghost`, a run of the same seed is played first and kept,
// so the timed run races its ghost (the counter ghost_shown: the share of timed frames
// that drew it). Each case reports the pixels a frame shades (px_copied without
// blending, px_blended, px_filled plain) and their sum in views of the window.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "core/game_types.h"
#include "ghost/ghost_runner.h"
#include "ghost/ghost_source.h"
#include "meta/game_scenes_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/render/display.h"
#include "platform/store/memory_store.h"
#include "platform/store/store.h"
#include "scenes/autopilot.h"
#include "scenes/register.h"

namespace bench {

struct GameSceneRun {
  platform::MemoryStore store;
  platform::Store::ScopedCurrent scoped{store};
  std::unique_ptr<platform::Engine> engine;
  std::unique_ptr<platform::Display> display;
  std::unique_ptr<scenes::Autopilot> autopilot;
};

// The game scene under `theme` (none: the theme a new player starts with) and a
// headless display that draws only when asked: it is taken off the engine's frame
// listeners, so the game step draws nothing. Exits with a message if it cannot load.
inline std::unique_ptr<GameSceneRun> OpenGameScene(std::optional<SceneName> theme, int width,
                                                   int height) {
  using namespace platform;
  Log::SetQuiet(true);
  scenes::RegisterSceneComponents();
  SeedPolicy::Fix(7);
  GameScenesManager::themeOfThisLaunch = theme;
  auto run = std::make_unique<GameSceneRun>();
  run->engine = std::make_unique<Engine>(EngineConfig{NC_DEFAULT_ASSETS, 1.0f / 60.0f});
  DisplayConfig dc;
  dc.headless = true;
  dc.width = width;
  dc.height = height;
  std::string error;
  run->display = Display::Create(*run->engine, dc, &error);
  if (!run->display || !run->engine->LoadSceneNow("Game")) {
    std::fprintf(stderr, "benchmark: cannot open the game scene: %s\n", error.c_str());
    std::exit(1);
  }
  run->engine->RemoveFrameListener(run->display.get());
  return run;
}

// Times one drawn frame per iteration of the scene in play (see the top of this file).
inline void DrawGameSceneInPlay(benchmark::State& state, std::optional<SceneName> theme,
                                int width, int height, bool ghost = false) {
  MemoryGhostShelf shelf;
  if (ghost) {
    GhostShelf::Install(&shelf);
    std::unique_ptr<GameSceneRun> first = OpenGameScene(theme, width, height);
    scenes::Autopilot autopilot(*first->engine);
    autopilot.SetRestartAllowed(true);
    first->engine->RunSeconds(40.0);
    // Left alive, its run is kept as a run given up.
    first->engine->DestroyAllObjects();
  }
  std::unique_ptr<GameSceneRun> run = OpenGameScene(theme, width, height);
  run->autopilot = std::make_unique<scenes::Autopilot>(*run->engine);
  run->autopilot->SetRestartAllowed(true);
  run->engine->RunSeconds(20.0);
  run->display->OnDraw(*run->engine);  // every raster of this view made once
  platform::Renderer2D::Shaded shaded;
  double ghostShown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    run->engine->Frame();
    if (const GhostRunner* g = run->engine->FindComponent<GhostRunner>(); g && g->Shown()) ++ghostShown;
    state.ResumeTiming();
    run->display->OnDraw(*run->engine);
    const platform::Renderer2D::Shaded& s = run->display->Renderer().ReplayedShading();
    shaded.copied += s.copied;
    shaded.blended += s.blended;
    shaded.filled += s.filled;
  }
  // The pixels a frame shades, on average: copied plain, blended, filled plain, and all
  // of them in views (1 = each pixel of the window once).
  const double frames = std::max<double>(1, static_cast<double>(state.iterations()));
  state.counters["px_copied"] = shaded.copied / frames;
  state.counters["px_blended"] = shaded.blended / frames;
  state.counters["px_filled"] = shaded.filled / frames;
  state.counters["views"] = shaded.Total() / frames / (double(width) * double(height));
  if (ghost) state.counters["ghost_shown"] = ghostShown / frames;
  state.SetLabel((theme ? std::string(NameOf(*theme)) + " " : std::string()) +
                 std::to_string(width) + "x" + std::to_string(height));
  run->autopilot.reset();
  run->engine->DestroyAllObjects();
  GhostShelf::Install(nullptr);
  GhostRunner::ResetRun();
  GameScenesManager::themeOfThisLaunch.reset();
}

}  // namespace bench
