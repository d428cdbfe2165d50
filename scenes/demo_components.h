#pragma once
// Components of the engine demo scene ("Demo"): they narrate what the engine does, so a
// headless run prints a short story of bounces, contacts and routine ticks.

#include <string>

#include "platform/audio/audio_source_component.h"
#include "platform/content.h"
#include "platform/physics2d.h"

namespace scenes {

// Logs "demo: bounce N at y=…" each time its body turns from falling to rising, and
// plays `sound` when one is set.
class DemoBounceReporter : public platform::Component {
 public:
  platform::Handle<platform::AudioSourceComponent> sound;
  int bounces = 0;
  static void DeclareFields(platform::FieldList<DemoBounceReporter>& f);
  void Start() override;
  void FixedUpdate() override;

 private:
  platform::Body2D* body_ = nullptr;
  float lastVy_ = 0;
};

// A trigger zone that logs what enters and leaves it.
class DemoZone : public platform::Component {
 public:
  std::string label = "zone";
  int enters = 0;
  int exits = 0;
  static void DeclareFields(platform::FieldList<DemoZone>& f);
  void OnTriggerEnter(platform::BoxCollider2D& other) override;
  void OnTriggerExit(platform::BoxCollider2D& other) override;
};

// A timed routine that logs a tick every `interval` seconds of game time and spins its
// object a little with each tick.
class DemoTicker : public platform::Component {
 public:
  float interval = 1.0f;
  int ticks = 0;
  static void DeclareFields(platform::FieldList<DemoTicker>& f);
  void Start() override;

 private:
  platform::Routine Tick();
};

// Scrolls the main texture of its tiled renderer's material upward, `speed` tiles per
// second of game time: the demo's parallax.
class DemoScroller : public platform::Component {
 public:
  float speed = 0.05f;
  static void DeclareFields(platform::FieldList<DemoScroller>& f);
  void Update() override;
};

void RegisterDemoComponents();

}  // namespace scenes
