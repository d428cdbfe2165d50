// One engine frame of a scene shaped like a game in progress: 60 static platform boxes,
// 10 objects moved by code each frame, a dynamic character with three child triggers
// and 100 live routines; fixed steps included (50 per second inside 60 frames).
//
// BM_GameLikeFrameWithObstacles adds a game scene's worth of the game's own obstacles,
// copied from the hospital templates: 12 of them (three syringes on patrol, three
// chasing germs, three spinning pill bottles, three falling bedpans with their danger
// signs), each with its kinematic body and deadly collider, and a main camera, which
// the patrols and the danger signs read.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/content.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/render/camera.h"
#include "scenes/register.h"

namespace {
using namespace platform;

class Mover : public Component {
 public:
  float phase = 0;
  void Update() override {
    phase += GetEngine().GetTime().deltaTime;
    Vec3 p = Object().LocalPosition();
    p.x = 2.0f * std::sin(phase);
    Object().SetLocalPosition(p);
  }
};

class Waiter : public Component {
 public:
  int wakes = 0;
  void Start() override {
    for (int i = 0; i < 10; ++i) StartRoutine(i % 2 ? Blink(0.25f + 0.05f * i) : EveryFrame());
  }
  Routine Blink(float s) {
    for (;;) {
      co_await Wait{s};
      ++wakes;
    }
  }
  Routine EveryFrame() {
    for (;;) {
      co_await NextFrame{};
      ++wakes;
    }
  }
};

class Jumper : public Component {
 public:
  Body2D* body = nullptr;
  void OnTriggerStay(BoxCollider2D& other) override {
    if (other.Object().Layer() == 8 && body->Velocity().y <= 0)
      body->SetVelocity({body->Velocity().x, 5});
  }
};

std::unique_ptr<Engine> BuildScene(bool withObstacles = false) {
  auto e = std::make_unique<Engine>(EngineConfig{withObstacles ? NC_DEFAULT_ASSETS : "", 1.0f / 60.0f});
  if (withObstacles) {
    e->CreateObject("camera")->AddComponent<Camera>();
    const char* kinds[4] = {"syringe", "germ", "pill_bottle", "bedpan"};
    for (int i = 0; i < 12; ++i) {
      const Template* tpl =
          e->GetContent().GetTemplate(std::string("templates/hospital/") + kinds[i % 4]);
      if (!tpl) continue;
      // Bedpans start high, so that they fall through the scene during the timed frames.
      const float y = i % 4 == 3 ? 400.0f + 40.0f * static_cast<float>(i) : -3.0f + i * 3.5f;
      e->Instantiate(*tpl, {static_cast<float>((i * 53) % 5 - 2), y, 0});
    }
  }
  for (int i = 0; i < 60; ++i) {
    SceneObject* p = e->CreateObject("platform");
    p->SetLayer(8);
    p->SetLocalPosition({static_cast<float>((i * 37) % 5 - 2), -4.0f + i * 1.3f, 0});
    p->AddComponent<BoxCollider2D>()->size = {1.2f, 0.25f};
  }
  for (int i = 0; i < 10; ++i) {
    SceneObject* m = e->CreateObject("mover");
    m->SetLayer(9);
    m->SetLocalPosition({0, -2.0f + i * 6.0f, 0});
    auto* b = m->AddComponent<Body2D>();
    b->bodyType = BodyType::Kinematic;
    auto* c = m->AddComponent<BoxCollider2D>();
    c->isTrigger = true;
    c->size = {0.6f, 0.6f};
    m->AddComponent<Mover>()->phase = static_cast<float>(i);
  }
  SceneObject* player = e->CreateObject("player");
  auto* body = player->AddComponent<Body2D>();
  const char* parts[3] = {"shape", "feet", "target"};
  const Vec2 sizes[3] = {{0.6f, 1.0f}, {0.5f, 0.2f}, {2.5f, 4.0f}};
  const float offsets[3] = {0.0f, -0.55f, 2.5f};
  for (int i = 0; i < 3; ++i) {
    SceneObject* c = e->CreateObject(parts[i], player);
    c->SetLocalPosition({0, offsets[i], 0});
    auto* col = c->AddComponent<BoxCollider2D>();
    col->isTrigger = true;
    col->size = sizes[i];
    if (i == 1) c->AddComponent<Jumper>()->body = body;
  }
  for (int i = 0; i < 10; ++i) e->CreateObject("routines")->AddComponent<Waiter>();
  // Settle: starts, the first contacts, routines in their loops.
  e->RunFrames(120);
  return e;
}

void BM_GameLikeFrame(benchmark::State& state) {
  Log::SetQuiet(true);
  auto engine = BuildScene();
  for (auto _ : state) engine->Frame();
  state.counters["objects"] = static_cast<double>(engine->ObjectCount());
  state.counters["trigger_pairs"] = static_cast<double>(engine->Physics().TriggerPairCount());
}
BENCHMARK(BM_GameLikeFrame)->Unit(benchmark::kMicrosecond);

void BM_GameLikeFrameWithObstacles(benchmark::State& state) {
  Log::SetQuiet(true);
  scenes::RegisterSceneComponents();
  auto engine = BuildScene(true);
  for (auto _ : state) engine->Frame();
  state.counters["objects"] = static_cast<double>(engine->ObjectCount());
  state.counters["obstacles"] = static_cast<double>(engine->FindWithTag("Fire").size());
  state.counters["trigger_pairs"] = static_cast<double>(engine->Physics().TriggerPairCount());
}
BENCHMARK(BM_GameLikeFrameWithObstacles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
