#pragma once
// The feedback layer: the game's answer to what the player does. It listens to the
// moments of play (core/play_events.h) and to the death (the Radio bus) and answers with
// particles in the theme's colours, a few pixels of screen shake, a freeze-frame on the
// death and a haptic pulse. It never decides play (play_events.h's contract): seeded
// runs are the same with the layer in the scene or without it.
//
// Content: the layer's object holds the ParticleSystem it emits into; its children hold
// one FeedbackPalette per theme (the colours of that theme's effects) and one
// FeedbackBurst per effect (how many particles, how fast, how long, which colour of the
// palette). An effect without a burst shows no particles; a theme without a palette uses
// the first palette, with an error line naming the theme.
//
// Settings, read at each event (SettingsPage): "ReduceMotion" turns the shake and the
// freeze-frame off; "Vibration" off stops the pulses.
#include <array>
#include <cstdint>
#include <string>

#include "core/game_types.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/random.h"
#include "platform/render/particles.h"

class PlayerControll;

// The colours of one theme's effects.
class FeedbackPalette : public platform::Component {
 public:
  SceneName theme = SceneName::Hospital;
  platform::Color dust{0.9f, 0.9f, 0.85f, 0.9f};
  platform::Color sparkle{1.0f, 0.85f, 0.3f, 1.0f};
  platform::Color debris{0.6f, 0.5f, 0.7f, 1.0f};
  platform::Color trail{1.0f, 1.0f, 1.0f, 0.8f};
  platform::Color shield{0.5f, 0.85f, 1.0f, 0.9f};

  static void DeclareFields(platform::FieldList<FeedbackPalette>& f);
};

// One effect's particles: `effect` names the moment, `colour` the palette's colour.
class FeedbackBurst : public platform::Component {
 public:
  // "landing", "coin", "hit", "springTrail", "liftTrail", "shieldEnd" or "death".
  std::string effect;
  // "dust", "sparkle", "debris", "trail" or "shield".
  std::string colour = "dust";
  // The particles (see platform::ParticleBurst for the units).
  int count = 8;
  float speedMin = 0.5f, speedMax = 1.5f;
  float angle = 90.0f, spread = 360.0f;
  float sizeMin = 0.08f, sizeMax = 0.16f;
  float lifeMin = 0.3f, lifeMax = 0.5f;
  float gravity = 0.0f;
  float drag = 1.0f;
  float spin = 0.0f;
  float endSize = 0.3f;
  float radius = 0.0f;
  std::string sprite;
  // Where the burst starts, from the character's root (landing, trails, death) or the
  // event's point (coin, hit).
  platform::Vec2 offset{0, 0};
  // Trails: seconds between two emissions while the trail lasts.
  float interval = 0.05f;

  static void DeclareFields(platform::FieldList<FeedbackBurst>& f);
  void OnCreate() override;
  const platform::ParticleBurst& Burst() const { return burst_; }

 private:
  platform::ParticleBurst burst_;
};

class FeedbackLayer : public platform::Component {
 public:
  enum Effect { kLanding, kCoin, kHit, kSpringTrail, kLiftTrail, kShieldEnd, kDeath, kEffects };

  platform::Handle<platform::ParticleSystem> particles;
  // Shake: how far the drawn view moves at most (world units) and for how long.
  float hitShake = 0.06f;
  float bigSpringShake = 0.08f;
  float deathShake = 0.12f;
  float shakeSeconds = 0.25f;
  // The picture stands still this long (unscaled seconds) when the run ends.
  float deathFreezeSeconds = 0.12f;
  // Haptic pulses: strength 0..1 and milliseconds.
  float hitPulse = 0.4f;
  int hitPulseMs = 40;
  float bigSpringPulse = 0.5f;
  int bigSpringPulseMs = 60;
  float deathPulse = 0.9f;
  int deathPulseMs = 180;

  static void DeclareFields(platform::FieldList<FeedbackLayer>& f);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

  // --- the events it answers ---
  void OnLanded(PlayerControll& player);
  void OnCoinTaken(platform::Vec2 at);
  void OnShellHit(platform::Vec2 at);
  void OnSpringJump(PlayerControll& player, bool big);
  void OnLiftStarted(PlayerControll& player, bool big);
  void OnLiftEnded(PlayerControll& player);
  void OnShieldEnded(PlayerControll& player);
  void OnPlayerIsDead(PlayerControll& player);

  // How often each effect was answered since the layer started (tests).
  int Answered(Effect e) const { return answered_[e]; }
  // The palette in use; null when the layer has none.
  const FeedbackPalette* Palette() const { return palette_.Get(); }
  // The shake's displacement this frame (world units).
  platform::Vec2 ShakeOffset() const { return shakeOffset_; }

 private:
  void Emit(Effect e, platform::Vec2 at, platform::Vec2 inherit = {});
  void Shake(float amplitude);
  void Pulse(float strength, int milliseconds);
  platform::Vec2 RootOf(const PlayerControll& player) const;

  platform::Handle<FeedbackPalette> palette_;
  std::array<platform::Handle<FeedbackBurst>, kEffects> bursts_{};
  std::array<int, kEffects> answered_{};
  bool subscribed_ = false;
  // The trail follows this character while it rises off a spring or rides a lift.
  platform::Handle<PlayerControll> trailOf_;
  Effect trailEffect_ = kSpringTrail;
  bool trailUntilFall_ = false;  // a spring's trail lasts until the character falls
  float trailClock_ = 0;
  float shakeAmplitude_ = 0, shakeAge_ = 0;
  platform::Vec2 shakeOffset_{};
  // The shake's own jitter source: never the game's.
  platform::EngineRandom shakeRandom_{0x5a4eu};
};
