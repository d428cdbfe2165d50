#pragma once
// Spring: a booster that throws the character up much faster than an ordinary jump.
// It reacts on every physics step while the character's jump area (at the feet)
// overlaps it, and throws as soon as the character's own jump rules allow (not rising,
// out of the jump cooldown, alive). It stays and can be used again. A big spring also
// spins the character once around.
//
// A spring jump shows no jump animation and raises no jump sound: the spring's own
// sound plays. The platform under a spring does not jump the character by itself, so
// the spring decides the speed.
#include "boosters/i_booster.h"
#include "platform/audio/audio_source_component.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"

class Spring : public platform::Component, public IBooster {
 public:
  // A big spring also spins the character.
  bool isBigSpring = false;
  // The spring's sound; may be empty.
  platform::Handle<platform::AudioSourceComponent> audioSource;

  static void DeclareFields(platform::FieldList<Spring>& f);

  // Upward speed of a spring jump, units per second (an ordinary jump gives 5).
  float AddForce() const override { return addForce; }
  void SetAddForce(float v) { addForce = v; }
  // Reach reported to the placement code.
  float CanJampOn() const override { return canJampOn; }
  void SetCanJampOn(float v) { canJampOn = v; }

  void OnTriggerStay(platform::BoxCollider2D& other) override;

 private:
  float addForce = 14.0f;
  float canJampOn = 7.0f;
};
