#include "scenes/demo_components.h"

#include <cstdio>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/sprite_renderer.h"

namespace scenes {
using namespace platform;

namespace {
// Output beyond 127 characters is cut off, not overrun. A format with one placeholder simply
// ignores `b`.
std::string Fmt(const char* format, double a, double b = 0) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}
}  // namespace

void DemoBounceReporter::DeclareFields(FieldList<DemoBounceReporter>& f) {
  f.Add("sound", &DemoBounceReporter::sound);
}

void DemoBounceReporter::Start() {
  body_ = Object().GetComponent<Body2D>();
}

void DemoBounceReporter::FixedUpdate() {
  if (!body_) return;
  const float vy = body_->Velocity().y;
  // Compares two neighbouring physics steps. Going from -4 to 4 counts as a bounce; jitter from
  // -0.3 to 0.4 does not, so a resting body stays silent.
  if (lastVy_ < -0.5f && vy > 0.5f) {
    ++bounces;
    if (sound) sound->Play();
    Log::Info("demo: bounce " + std::to_string(bounces) +
              Fmt(" at y=%.2f, t=%.2f s", Object().Position().y, GetEngine().GetTime().time));
  }
  // Stored last, since the test above needs the previous step's speed.
  lastVy_ = vy;
}

void DemoZone::DeclareFields(FieldList<DemoZone>& f) {
  f.Add("label", &DemoZone::label);
}

void DemoZone::OnTriggerEnter(BoxCollider2D& other) {
  ++enters;
  Log::Info("demo: " + Excerpt(other.Object().Name()) + " entered " + label +
            Fmt(" at t=%.2f s", GetEngine().GetTime().time));
}

void DemoZone::OnTriggerExit(BoxCollider2D& other) {
  ++exits;
  Log::Info("demo: " + Excerpt(other.Object().Name()) + " left " + label +
            Fmt(" at t=%.2f s", GetEngine().GetTime().time));
}

void DemoTicker::DeclareFields(FieldList<DemoTicker>& f) {
  f.Add("interval", &DemoTicker::interval);
}

void DemoTicker::Start() {
  StartRoutine(Tick());
}

Routine DemoTicker::Tick() {
  for (;;) {
    // The wait comes first, so the first tick falls one interval after the start. It also suspends
    // the endless loop, which would otherwise never hand control back.
    co_await Wait{interval};
    ++ticks;
    Vec3 e = Object().LocalEuler();
    e.z += 15;
    Object().SetLocalEuler(e);
    Log::Info("demo: routine tick " + std::to_string(ticks) +
              Fmt(" at t=%.2f s", GetEngine().GetTime().time));
  }
}

void DemoScroller::DeclareFields(FieldList<DemoScroller>& f) {
  f.Add("speed", &DemoScroller::speed);
}

void DemoScroller::Update() {
  auto* r = Object().GetComponent<TiledRenderer>();
  if (!r) return;
  Material* m = r->OwnMaterial();
  // Scaling by the frame time keeps the pace independent of the frame rate: at 0.05, one whole
  // tile takes 20 seconds.
  m->mainTextureOffset.y += speed * GetEngine().GetTime().deltaTime;
}

void RegisterDemoComponents() {
  auto& r = ComponentRegistry::Global();
  r.Register<DemoBounceReporter>("DemoBounceReporter");
  r.Register<DemoZone>("DemoZone");
  r.Register<DemoTicker>("DemoTicker");
  r.Register<DemoScroller>("DemoScroller");
}

}  // namespace scenes
