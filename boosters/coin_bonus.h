#pragma once
// CoinBonus: a collectible coin. The run's pick-up counter lives here; the player
// controller resets it when a run starts and the death summary reads it.
#include <cstdint>

#include "platform/component.h"
#include "platform/content.h"

class CoinBonus : public platform::Component {
 public:
  // World units per second of the flight to the money display.
  float speed = 10.0f;
  // Coins picked up since the last run start.
  static inline int32_t pickUpedPerSession = 0;

  static void DeclareFields(platform::FieldList<CoinBonus>& f) {
    f.Add("speed", &CoinBonus::speed);
  }
};
