#pragma once
// Particles: short-lived dots and small sprites in the world (dust, sparkles, shards,
// trails), owned by one ParticleSystem per scene and drawn by it in one pass.
//
// Contract:
// - The pool is made once, at `capacity` particles, when the system is created; emitting
//   never allocates. A burst that finds the pool full replaces the oldest particles, so a
//   long run shows the newest effects and the pool never grows.
// - Particles live in game time: they move and age in the frame update by the frame's
//   game time, so they stand still while the time scale is 0 (a paused run).
// - The system has its own random source with a fixed seed. It never draws from the
//   engine's or the game's sources, so what particles do cannot change play, and a
//   seeded run draws the same particles every time.
// - Drawing: an overlay drawer at `overlayOrder` (below the interface's canvases, above
//   the world renderers), through the main camera's drawn position; positions are world
//   units, sizes world units (a diameter), converted with the camera's pixels per unit.
//   Dots are filled circles; a burst with a sprite draws that SVG, tinted, turned by the
//   particle's spin.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/math.h"
#include "platform/random.h"
#include "platform/render/renderer2d.h"

namespace platform {

// How one burst looks and moves. Angles in degrees, counter-clockwise from +x; speeds in
// units per second; gravity in units per second squared (positive pulls down).
struct ParticleBurst {
  int count = 8;
  float speedMin = 0.5f, speedMax = 1.5f;
  float angle = 90.0f, spread = 360.0f;  // directions within angle +- spread / 2
  float sizeMin = 0.08f, sizeMax = 0.16f;
  float lifeMin = 0.3f, lifeMax = 0.5f;
  float gravity = 0.0f;
  // Fraction of the speed kept per second (1 keeps it all).
  float drag = 1.0f;
  // Degrees per second at most, either way (sprites only).
  float spin = 0.0f;
  // Size at the end of its life, as a fraction of its start size.
  float endSize = 0.3f;
  // Placed at random within this distance of the emission point.
  float radius = 0.0f;
  // Empty: a filled dot; else the SVG under the assets folder.
  std::string sprite;
};

class ParticleSystem : public Component, public OverlayDrawer {
 public:
  int capacity = 256;
  int overlayOrder = -10;

  static void DeclareFields(FieldList<ParticleSystem>& f);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Emits `burst.count` particles of `color` at `at` (world), moving on with `inherit`
  // (world units per second) added to each.
  void Emit(const ParticleBurst& burst, Vec2 at, Color color, Vec2 inherit = {});

  // Live particles, and the pool's size (never changes after creation).
  size_t Alive() const { return alive_; }
  size_t Capacity() const { return pool_.size(); }
  // Advances every live particle by `seconds` (what Update does with the frame's game
  // time); public for tests.
  void Step(float seconds);

  void DrawOverlay(Renderer2D& renderer) override;
  int OverlayOrder() const override { return overlayOrder; }

 private:
  struct Particle {
    Vec2 position, velocity;
    float age = 0, life = 1;
    float size = 0.1f, endSize = 0.3f;
    float angle = 0, spin = 0;
    float gravity = 0, drag = 1;
    Color color{};
    uint8_t sprite = 0;  // 0: a dot; else sprites_[sprite - 1]
  };
  uint8_t SpriteIndex(std::string_view path);

  std::vector<Particle> pool_;
  size_t alive_ = 0;
  size_t oldest_ = 0;  // the next slot a full pool gives up
  static constexpr size_t kMaxSprites = 16;
  std::array<std::string, kMaxSprites> sprites_;
  size_t spriteCount_ = 0;
  EngineRandom random_{0x5eedf00du};
  bool drawing_ = false;
};

}  // namespace platform
