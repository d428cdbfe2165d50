// Drawing cost, headless with SDL's software renderer at 540 x 960.
//
//   render_bench                       the Google Benchmark cases below
//   render_bench --first-frame [--screenshot FILE.png]
//                                      builds the small demo scene, draws its first frame,
//                                      prints the time from process start to that frame,
//                                      optionally writes the picture, and exits
//
// BM_GameSceneFrame/<width> draws the shipped game scene in play (bench/game_scene.h: the
// theme a new player starts with, 20 s into an autopilot climb) at 540 x 960 and
// 1080 x 2400, one frame per iteration. BM_ShadedPixels/<theme>/<width> draws a second of
// the same under each theme at 540 x 960 and 1080 x 1920, for the pixels a frame shades
// (its counters: px_copied, px_blended, px_filled, views).
// BM_GameFrame draws a scene shaped like a game in progress: two parallax layers whose
// texture offset moves every frame, 80 sprites (50 platforms stacked up the climb, most
// of them above the view as in a real run, 24 coins, 4 obstacles, the granny), and 4
// text labels of which the score changes every frame. BM_GameFrameAllVisible packs the
// same 80 sprites into the view. BM_FirstFrame opens a display and draws the demo scene
// from cold caches.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/game_scene.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/register.h"
#include "platform/render/sprite_renderer.h"

namespace {
using namespace platform;

const auto g_mainEntered = std::chrono::steady_clock::now();

SpriteRenderer* Sprite(Engine& e, const char* art, Vec3 pos, Vec2 size, int order) {
  SceneObject* o = e.CreateObject(art);
  o->SetPosition(pos);
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sprite = art;
  r->size = size;
  r->sortingOrder = order;
  return r;
}

TiledRenderer* Layer(Engine& e, const char* art, const char* material, int order) {
  SceneObject* o = e.CreateObject(material);
  o->SetPosition({0, 0, 5});
  auto* r = o->AddComponent<TiledRenderer>();
  r->sprite = art;
  r->size = {5.625f, 10};
  r->sortingOrder = order;
  r->SetSharedMaterial(Materials::Shared(material));
  return r;
}

// The in-game labels: score (changes every frame), best, coins, a button caption.
class Hud : public OverlayDrawer {
 public:
  int score = 0;
  void DrawOverlay(Renderer2D& r) override {
    const float k = r.UiScale();
    TextStyle big{40 * k, {1, 1, 1, 1}, HAlign::Center, VAlign::Top, 0};
    TextStyle small{24 * k, {1, 0.9f, 0.4f, 1}, HAlign::Left, VAlign::Top, 0};
    r.DrawText(std::to_string(score), {0, 20 * k, 540 * k, 60 * k}, big);
    r.DrawText("BEST 1234", {20 * k, 20 * k, 200 * k, 30 * k}, small);
    r.DrawText("x 57", {440 * k, 24 * k, 100 * k, 30 * k}, small);
    r.DrawSprite("art/button.svg", {400 * k, 880 * k, 120 * k, 60 * k});
    r.DrawText("PAUSE", {400 * k, 880 * k, 120 * k, 56 * k},
               {20 * k, {1, 1, 1, 1}, HAlign::Center, VAlign::Middle, 0});
  }
};

// The controls, drawn in the demo so every piece of art can be looked at in one picture.
class DemoUi : public OverlayDrawer {
 public:
  void DrawOverlay(Renderer2D& r) override {
    const float k = r.UiScale();
    r.FillRoundedRect({14 * k, 14 * k, 512 * k, 70 * k}, 24 * k, {0, 0, 0, 0.35f});
    r.DrawSprite("art/coin.svg", {28 * k, 24 * k, 50 * k, 50 * k});
    r.DrawText("1 250", {88 * k, 24 * k, 200 * k, 50 * k},
               {34 * k, {1, 0.93f, 0.5f, 1}, HAlign::Left, VAlign::Middle, 0});
    r.DrawText("SCORE 42", {260 * k, 24 * k, 250 * k, 50 * k},
               {30 * k, {1, 1, 1, 1}, HAlign::Right, VAlign::Middle, 0});
    r.DrawSprite("art/toggle_on.svg", {30 * k, 700 * k, 96 * k, 52 * k});
    r.DrawSprite("art/toggle_off.svg", {140 * k, 700 * k, 96 * k, 52 * k});
    r.DrawSprite("art/scrollbar_track.svg", {30 * k, 780 * k, 230 * k, 24 * k},
                 {{1, 1, 1, 1}, SpriteFit::Stretch});
    r.DrawSprite("art/scrollbar_handle.svg", {120 * k, 770 * k, 60 * k, 42 * k});
    r.DrawSprite("art/button.svg", {30 * k, 840 * k, 230 * k, 70 * k},
                 {{1, 1, 1, 1}, SpriteFit::Stretch});
    r.DrawText("PLAY", {30 * k, 840 * k, 230 * k, 64 * k},
               {34 * k, {1, 1, 1, 1}, HAlign::Center, VAlign::Middle, 0});
    r.DrawSprite("art/ad_card.svg", {300 * k, 600 * k, 220 * k, 293 * k});
    r.DrawText("FREE COINS", {300 * k, 612 * k, 214 * k, 30 * k},
               {20 * k, {1, 1, 1, 1}, HAlign::Center, VAlign::Middle, 0});
    r.DrawText("Watch for +50", {300 * k, 844 * k, 214 * k, 30 * k},
               {18 * k, {0.35f, 0.25f, 0.15f, 1}, HAlign::Center, VAlign::Middle, 0});
  }
};

struct Scene {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Display> display;
  Camera* camera = nullptr;
  std::vector<Material*> layers;
};

Scene Open() {
  RegisterRenderComponents();
  Scene s;
  s.engine = std::make_unique<Engine>(EngineConfig{NC_DEFAULT_ASSETS, 1.0f / 60.0f});
  DisplayConfig dc;
  dc.headless = true;
  std::string error;
  s.display = Display::Create(*s.engine, dc, &error);
  if (!s.display) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    std::exit(1);
  }
  SceneObject* cam = s.engine->CreateObject("Main Camera");
  cam->SetPosition({0, 0, -10});
  s.camera = cam->AddComponent<Camera>();
  s.camera->backgroundColor = {0.43f, 0.74f, 0.94f, 1};
  s.display->SetSideColor({0.43f, 0.74f, 0.94f, 1});
  Layer(*s.engine, "art/background_tile.svg", "Bench.Sky", -100);
  Layer(*s.engine, "art/background_clouds.svg", "Bench.Clouds", -90);
  s.layers = {Materials::Shared("Bench.Sky"), Materials::Shared("Bench.Clouds")};
  return s;
}

// 80 sprites. Spread: platforms every 1.2 units up the climb, as a run has them.
void AddGameSprites(Engine& e, bool allVisible) {
  for (int i = 0; i < 50; ++i) {
    const float x = 2.0f * std::sin(static_cast<float>(i) * 1.7f);
    const float y =
        allVisible ? -4.5f + 0.18f * static_cast<float>(i) : -4.0f + 1.2f * static_cast<float>(i);
    SpriteRenderer* p = Sprite(e, "art/platform_green.svg", {x, y, 0}, {1.6f, 0.45f}, 0);
    if (i % 7 == 3) p->OwnMaterial()->color = {1, 0.92f, 0.016f, 1};  // blinking platforms
    if (i % 5 == 2) p->Object().SetLocalScale({-1, 1, 1});            // moving ones turn
  }
  for (int i = 0; i < 24; ++i) {
    const float x = 2.2f * std::cos(static_cast<float>(i) * 2.3f);
    const float y =
        allVisible ? -4 + 0.35f * static_cast<float>(i) : -3.4f + 2.4f * static_cast<float>(i);
    Sprite(e, "art/coin.svg", {x, y, 0}, {0.45f, 0.45f}, 5);
  }
  for (int i = 0; i < 4; ++i) {
    SpriteRenderer* o = Sprite(
        e, "art/coin.svg", {-1.5f + static_cast<float>(i), 3.0f + 8.0f * static_cast<float>(i), 0},
        {0.8f, 0.8f}, 6);
    o->color = {1, 0.3f, 0.2f, 1};
    o->Object().SetLocalEuler({0, 0, 20.0f * static_cast<float>(i)});
  }
  Sprite(e, "art/granny.svg", {0.3f, -1.5f, 0}, {1.0f, 1.4f}, 10);
}

void RunGameFrames(benchmark::State& state, bool allVisible) {
  Log::SetQuiet(true);
  Scene s = Open();
  AddGameSprites(*s.engine, allVisible);
  Hud hud;
  AddOverlayDrawer(&hud);
  float y = 0;
  for (int i = 0; i < 3; ++i) s.display->OnDraw(*s.engine);  // warm the caches
  for (auto _ : state) {
    // The climb: the camera rises, the layers scroll, the score changes.
    y += 0.05f;
    s.camera->Object().SetPosition({0, y, -10});
    s.layers[0]->mainTextureOffset = {0, -0.01f * y};
    s.layers[1]->mainTextureOffset = {0, -0.03f * y};
    ++hud.score;
    s.display->OnDraw(*s.engine);
  }
  RemoveOverlayDrawer(&hud);
}

void BM_GameFrame(benchmark::State& state) {
  RunGameFrames(state, false);
}
void BM_GameFrameAllVisible(benchmark::State& state) {
  RunGameFrames(state, true);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GameFrameAllVisible)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_GameSceneFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  bench::DrawGameSceneInPlay(state, std::nullopt, width, width == 540 ? 960 : 2400);
}
BENCHMARK(BM_GameSceneFrame)
    ->Arg(540)
    ->Arg(1080)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same with the ghost of an earlier run of the seed climbing beside her.
void BM_GameSceneFrameWithGhost(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  bench::DrawGameSceneInPlay(state, std::nullopt, width, width == 540 ? 960 : 2400, true);
}
BENCHMARK(BM_GameSceneFrameWithGhost)
    ->Arg(540)
    ->Arg(1080)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ShadedPixels(benchmark::State& state) {
  const int width = static_cast<int>(state.range(1));
  bench::DrawGameSceneInPlay(state, kThemes[state.range(0)], width, width == 540 ? 960 : 1920);
}
BENCHMARK(BM_ShadedPixels)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {540, 1080}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

// The small demo scene of --first-frame: the granny on a few platforms with coins.
void AddDemoScene(Engine& e) {
  const Vec3 platforms[] = {{-1.2f, -3.6f, 0}, {1.3f, -2.0f, 0}, {-0.6f, -0.2f, 0},
                            {1.6f, 1.5f, 0},   {-1.5f, 3.0f, 0}, {0.8f, 4.3f, 0}};
  for (const Vec3& p : platforms) Sprite(e, "art/platform_green.svg", p, {1.7f, 0.48f}, 0);
  Sprite(e, "art/platform_green.svg", {-1.4f, 1.3f, 0}, {1.7f, 0.48f}, 0)->OwnMaterial()->color = {
      1, 0.92f, 0.016f, 1};
  Sprite(e, "art/coin.svg", {1.3f, -1.3f, 0}, {0.5f, 0.5f}, 5);
  Sprite(e, "art/coin.svg", {-0.6f, 0.5f, 0}, {0.5f, 0.5f}, 5);
  Sprite(e, "art/coin.svg", {1.6f, 2.2f, 0}, {0.5f, 0.5f}, 5);
  SpriteRenderer* granny = Sprite(e, "art/granny.svg", {-1.0f, -2.3f, 0}, {1.1f, 1.5f}, 10);
  granny->Object().SetLocalEuler({0, 0, -8});
  SpriteRenderer* mirrored = Sprite(e, "art/granny.svg", {1.7f, -0.6f, 0}, {0.8f, 1.1f}, 10);
  mirrored->Object().SetLocalScale({-1, 1, 1});
}

void BM_FirstFrame(benchmark::State& state) {
  Log::SetQuiet(true);
  for (auto _ : state) {
    Scene s = Open();
    AddDemoScene(*s.engine);
    s.display->OnDraw(*s.engine);
  }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// Seconds from the process's start (its start time in /proc, 10 ms resolution) to now.
double SecondsSinceExec() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  // After "pid (comm) " the start time is the 20th field.
  for (int i = 0; i < 20 && rest >> field; ++i) {
  }
  const double ticks = std::stod(field);
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
         ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int FirstFrame(const char* screenshot) {
  Scene s = Open();
  AddDemoScene(*s.engine);
  DemoUi ui;
  if (screenshot) AddOverlayDrawer(&ui);
  s.display->OnDraw(*s.engine);
  const double sinceMain =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - g_mainEntered).count();
  const double sinceExec = SecondsSinceExec();
  std::printf(
      "first frame drawn: %.1f ms after static start-up, %.0f ms after exec (10 ms ticks)\n",
      sinceMain * 1e3, sinceExec * 1e3);
  if (screenshot && !s.display->SaveScreenshot(screenshot)) return 1;
  RemoveOverlayDrawer(&ui);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--first-frame") == 0) {
    const char* shot = (argc >= 4 && std::strcmp(argv[2], "--screenshot") == 0) ? argv[3] : nullptr;
    return FirstFrame(shot);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
