#pragma once
// PreGameBonuses: the bonus screen's percentages, in force for the next run (percent,
// 0 = none). The player controller clears them at a fresh run start; the death summary
// applies them.
#include <cstdint>

struct PreGameBonuses {
  static inline int32_t moneyPercentsBonus = 0;
  static inline int32_t scorePercentsBonus = 0;
};
