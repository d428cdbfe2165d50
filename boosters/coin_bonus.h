#pragma once
// CoinBonus: a collectible coin. The character's body ("PlayerShape") picks it up once;
// the coin is credited at that moment (one Silver, with the money event, so the money
// display and the coin sound react at once) and then flies to the in-game money image,
// shrinking a little every frame, and is removed there.
//
// The run's pick-up counter lives here; the player controller resets it when a run
// starts (a run after a resurrection included) and the death summary reads it.
#include <cstdint>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/math.h"
#include "platform/routine.h"

class CoinBonus : public platform::Component {
 public:
  // World units per second of the flight to the money display.
  float speed = 10.0f;
  // Coins picked up since the last run start.
  static inline int32_t pickUpedPerSession = 0;

  // Within this distance (x and y) of the money image the coin has arrived.
  static constexpr float kArriveDistance = 0.1f;
  // Added to the coin's scale on every frame of the flight, whatever the frame's length.
  static constexpr float kScaleChangePerFrame = -0.01f;
  // The flight is this much faster while a lift carries the character (the view climbs
  // fast then, and the coin must still catch the display).
  static constexpr float kLiftSpeedFactor = 3.0f;

  static void DeclareFields(platform::FieldList<CoinBonus>& f) {
    f.Add("speed", &CoinBonus::speed);
  }

  void OnTriggerEnter(platform::BoxCollider2D& other) override;

  bool WasIteracted() const { return wasIteracted; }

 private:
  platform::Routine MoveCoinToMoneyPosition();

  bool wasIteracted = false;
};
