#include "meta/daily_climb.h"

#include <chrono>

namespace DailyClimb {

int64_t DayOf(int64_t unixSeconds) {
  constexpr int64_t kDay = 86400;
  // Rounded down for negative moments too: 1969-12-31T23:59:59Z is day -1, not 0.
  return unixSeconds >= 0 ? unixSeconds / kDay : -((-unixSeconds + kDay - 1) / kDay);
}

uint32_t SeedOfDay(int64_t day) {
  // MurmurHash3's finaliser: invertible, and every bit of the day moves half the seed's.
  auto h = static_cast<uint32_t>(static_cast<uint64_t>(day));
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}

uint32_t TodaysSeed() {
  const auto now = std::chrono::system_clock::now();
  const int64_t seconds =
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  return SeedOfDay(DayOf(seconds));
}

}  // namespace DailyClimb
