#pragma once
// The daily climb's results, kept in the stored settings: the best score of each of the
// last kDaysKept days played.
//
// Stored keys: "DailyDay<i>" and "DailyBest<i>", i = 0 .. kDaysKept - 1, the slot of day d
// being d mod kDaysKept: the UTC day a slot holds (-1: none yet) and that day's best
// score. A new day takes the slot of the day kDaysKept before it. A slot whose values
// cannot be a result (a day that is not a whole number, before kFirstDay or in another
// slot's place; a score that is missing, negative or not a whole number) is refused with an error
// line naming the key and the value, and emptied; nothing else is lost.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DailyResults {

inline constexpr int kDaysKept = 7;
// No result can be older than the daily climb (2026-01-01).
inline constexpr int64_t kFirstDay = 20454;

std::string DayKey(int slot);
std::string BestKey(int slot);

// The stored best of `day`, if it was played (and is still among the kept days).
std::optional<int32_t> BestOf(int64_t day);

struct DayResult {
  int64_t day = 0;
  std::optional<int32_t> best;  // none: not played
};
// `today` and the kDaysKept - 1 days before it, today first.
std::vector<DayResult> LastDays(int64_t today);

// Keeps `score` as the day's result when it beats the stored one (one stored change).
void Record(int64_t day, int32_t score);

// A daily run's end (the death menu's score): recorded for the day when the climb being
// played is the day's (ClimbMode); nothing otherwise.
void KeepRunScore(int32_t score);

}  // namespace DailyResults
