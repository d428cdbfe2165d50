#pragma once
// The daily climb: one climb a day, the same for every player on that day. Its seed comes
// from the date in UTC alone, so it is the same at any time of a UTC day, wherever the
// player is, and another one the next day.
#include <cstdint>
#include <string>
#include <vector>

#include "core/game_types.h"
#include "meta/climb_mode.h"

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

// The day's theme: one of every theme (bought or not), from the day alone.
SceneName ThemeOfDay(int64_t day);
// The daily climb of `day`: its seed, its theme and the day.
ClimbMode ClimbOfDay(int64_t day);

// The day the daily climb is played on now. Read through the seed policy, so that a run's
// record keeps it among the clock's draws and its replay plays the recorded day whatever
// the date of the replay: the UTC day of the clock; with a fixed seed (--seed N) a day
// derived from N alone (kSeededDays days from 2026-01-01 on), so seeded runs repeat.
int64_t Today();
// The day Today() would give now, without drawing it: for naming the day's climb before
// it is chosen (the home screen's button), so a record of the launch stays as it was.
int64_t DayToShow();
inline constexpr int64_t kFirstSeededDay = 20454;  // 2026-01-01
inline constexpr uint32_t kSeededDays = 3650;
// The salt the day is drawn with (no source of the game seeds itself with it).
inline constexpr uint32_t kDaySalt = 28;

// The players' name of `theme` by `labels`, "SceneName=Name" each ("Game=Meadow"); a
// theme with none is named by its SceneName.
std::string LabelOf(const std::vector<std::string>& labels, const std::string& theme);

// "2027-01-04": the day's date in UTC (proleptic Gregorian calendar).
std::string DateOf(int64_t day);

}  // namespace DailyClimb
