#pragma once
// Bank: the coin account, one balance per currency in the stored settings under the
// currency's name ("Silver"). Every change can be announced on the event bus with the
// new balance. Holds nothing in memory: each call reads the store again.
#include <cstdint>

#include "core/game_types.h"

struct Bank {
  // Adds `value` (which may be negative) to the balance; a sum below 0 stops at 0 and
  // one beyond the 32-bit range at the largest value. Raises the money event with the
  // new balance when `needFireEvent` is set.
  static void PickUpCoin(Currency currency, int32_t value, bool needFireEvent);
  // Takes `value` if the balance suffices (one set of the store, then the money event with
  // the new balance); otherwise changes nothing and raises nothing.
  static bool Pay(Currency currency, int32_t value);
  static bool AccountContain(Currency currency, int32_t value);
  // The stored balance, 0 when none or when the stored one is negative.
  static int32_t GetCurrency(Currency currency);
};
