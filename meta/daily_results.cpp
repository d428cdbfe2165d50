#include "meta/daily_results.h"

#include <cstdio>

#include "meta/climb_mode.h"
#include "platform/log.h"
#include "platform/store/store.h"

namespace DailyResults {

namespace {

struct Slot {
  int64_t day = -1;
  int32_t best = 0;
};

int SlotOf(int64_t day) {
  const int64_t r = day % kDaysKept;
  return static_cast<int>(r < 0 ? r + kDaysKept : r);
}

// A stored value that cannot read as a whole number (a float with a fraction, or beyond
// the 32-bit range): GetInt gives 0 for it while GetFloat does not.
bool NotWhole(const platform::Store& store, const std::string& key) {
  return store.GetInt(key) == 0 && store.GetFloat(key) != 0.0f;
}

std::string Shown(const platform::Store& store, const std::string& key) {
  if (!NotWhole(store, key)) return std::to_string(store.GetInt(key));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(store.GetFloat(key)));
  return buf;
}

void Empty(platform::Store& store, int slot) {
  platform::Store::Batch batch(store);
  store.SetInt(DayKey(slot), -1);
  store.SetInt(BestKey(slot), 0);
}

// The slot as stored; a damaged one is logged, emptied and reads as empty.
Slot Read(int slot) {
  platform::Store& store = platform::Store::Current();
  const std::string dayKey = DayKey(slot), bestKey = BestKey(slot);
  if (!store.HasKey(dayKey)) return {};
  const int64_t day = store.GetInt(dayKey);
  if (day == -1 && !NotWhole(store, dayKey)) return {};
  std::string fault;
  if (NotWhole(store, dayKey) || day < kFirstDay || SlotOf(day) != slot) {
    fault = dayKey + " = " + Shown(store, dayKey) + " is not a day of this slot";
  } else if (!store.HasKey(bestKey)) {
    fault = bestKey + " is missing beside " + dayKey;
  } else if (NotWhole(store, bestKey) || store.GetInt(bestKey) < 0) {
    fault = bestKey + " = " + Shown(store, bestKey) + " is not a score";
  }
  if (!fault.empty()) {
    platform::Log::Error("daily climb: stored " + platform::Excerpt(fault) +
                         "; that day's result is reset");
    Empty(store, slot);
    return {};
  }
  return {day, store.GetInt(bestKey)};
}

}  // namespace

std::string DayKey(int slot) { return "DailyDay" + std::to_string(slot); }
std::string BestKey(int slot) { return "DailyBest" + std::to_string(slot); }

std::optional<int32_t> BestOf(int64_t day) {
  const Slot s = Read(SlotOf(day));
  if (s.day != day) return std::nullopt;
  return s.best;
}

std::vector<DayResult> LastDays(int64_t today) {
  std::vector<DayResult> days;
  for (int i = 0; i < kDaysKept; ++i) days.push_back({today - i, BestOf(today - i)});
  return days;
}

void Record(int64_t day, int32_t score) {
  if (day < kFirstDay || score < 0) return;
  const std::optional<int32_t> best = BestOf(day);
  if (best && *best >= score) return;
  platform::Store& store = platform::Store::Current();
  platform::Store::Batch batch(store);
  const int slot = SlotOf(day);
  store.SetInt(DayKey(slot), static_cast<int32_t>(day));
  store.SetInt(BestKey(slot), score);
}

void KeepRunScore(int32_t score) {
  const ClimbMode& mode = ClimbMode::Current();
  if (mode.kind == ClimbKind::Daily) Record(mode.day, score);
}

}  // namespace DailyResults
