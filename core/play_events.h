#pragma once
// PlayEvents: the moments of play that the game answers with feedback (particles,
// shake, pop-ups, hints, haptics), announced by the one behaviour where each happens.
// They ride on the same typed events as the Radio bus (radio.h): synchronous, in the
// order of subscription, lists that live for the whole process; listeners subscribe when
// enabled and remove exactly their handler when disabled.
//
// Contract for listeners: they answer, they never decide play. Nothing a listener does
// may change the course of a run (no physics, no game state, no draws from the game's or
// the engine's random sources), so a seeded run is the same with listeners or without.
// Positions are world positions at the moment of the event.
#include "core/radio.h"
#include "platform/math.h"

class PlayerControll;

namespace platform {
class SceneObject;
}

struct PlayEvents {
  // A jump off a platform (not a spring): the character's feet touched down and bounced.
  static inline Radio::Event<PlayerControll&> OnLanded;
  // A coin was taken (credited), where it was.
  static inline Radio::Event<platform::Vec2> OnCoinTaken;
  // A shell removed an obstacle, where the obstacle was.
  static inline Radio::Event<platform::Vec2> OnShellHit;
  // A throw was made (with or without a target).
  static inline Radio::Event<> OnThrow;
  // A spring threw the character; `big` for a big spring.
  static inline Radio::Event<PlayerControll&, bool> OnSpringJump;
  // A lift began carrying the character; `big` for the big lift. OnLiftEnded when it let go.
  static inline Radio::Event<PlayerControll&, bool> OnLiftStarted;
  static inline Radio::Event<PlayerControll&> OnLiftEnded;
  // The shield (invulnerability) ran out.
  static inline Radio::Event<PlayerControll&> OnShieldEnded;
  // A deadly obstacle ended the run (raised after the death itself, OnPlayerIsDead).
  static inline Radio::Event<const platform::SceneObject&> OnKilledBy;

  // Empties every list; tests only.
  static void ClearAllForTests() {
    OnLanded.Clear();
    OnCoinTaken.Clear();
    OnShellHit.Clear();
    OnThrow.Clear();
    OnSpringJump.Clear();
    OnLiftStarted.Clear();
    OnLiftEnded.Clear();
    OnShieldEnded.Clear();
    OnKilledBy.Clear();
  }
};
