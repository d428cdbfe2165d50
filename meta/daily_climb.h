#pragma once
// The daily climb: one climb a day, the same for every player on that day. Its seed comes
// from the date in UTC alone, so it is the same at any time of a UTC day, wherever the
// player is, and another one the next day.
#include <cstdint>

namespace DailyClimb {

// The UTC day of a moment given in seconds since 1970-01-01T00:00:00Z (days since then,
// counted down for moments before it).
int64_t DayOf(int64_t unixSeconds);
// The seed of a UTC day: the day's number through a mixer that is one-to-one on 32 bits,
// so no two days within 2^32 of each other share a seed, and neighbouring days' seeds are
// far apart.
uint32_t SeedOfDay(int64_t day);
// The seed of today's climb, from the system clock.
uint32_t TodaysSeed();

}  // namespace DailyClimb
