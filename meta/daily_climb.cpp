#include "meta/daily_climb.h"

#include <array>
#include <chrono>
#include <cstdio>

#include "platform/random.h"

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

namespace {

int64_t ClockDay() {
  const auto now = std::chrono::system_clock::now();
  return DayOf(std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
}

}  // namespace

uint32_t TodaysSeed() { return SeedOfDay(ClockDay()); }

SceneName ThemeOfDay(int64_t day) {
  static constexpr std::array kThemes{SceneName::Hospital, SceneName::Game,
                                      SceneName::GameMilitary, SceneName::Heaven,
                                      SceneName::Halloween, SceneName::Hell, SceneName::Sky};
  // Another mix than the seed's, so the theme is not a function of the seed's low bits.
  uint32_t h = SeedOfDay(day) ^ 0x7f4a7c15u;
  h = (h ^ (h >> 15)) * 0x2c1b3c6du;
  h ^= h >> 12;
  return kThemes[h % kThemes.size()];
}

ClimbMode ClimbOfDay(int64_t day) {
  ClimbMode mode;
  mode.kind = ClimbKind::Daily;
  mode.seed = SeedOfDay(day);
  mode.theme = std::string(NameOf(ThemeOfDay(day)));
  mode.day = day;
  return mode;
}

namespace {

// A clock before 1970 is wrong anyway; day 0 then, so the draw fits its 32 bits.
uint32_t ClockDayDraw() {
  const int64_t clock = ClockDay();
  return static_cast<uint32_t>(clock < 0 ? 0 : clock);
}

}  // namespace

int64_t Today() {
  // Next() of a fixed seed is a pure function of seed and salt: nothing is drawn.
  if (platform::SeedPolicy::IsFixed())
    return kFirstSeededDay + platform::SeedPolicy::Next(kDaySalt) % kSeededDays;
  return platform::SeedPolicy::ClockValue(kDaySalt, ClockDayDraw());
}

int64_t DayToShow() {
  if (platform::SeedPolicy::IsFixed()) return Today();
  return platform::SeedPolicy::PeekClockValue(kDaySalt, ClockDayDraw());
}

std::string LabelOf(const std::vector<std::string>& labels, const std::string& theme) {
  for (const std::string& entry : labels)
    if (entry.size() > theme.size() && entry.compare(0, theme.size(), theme) == 0 &&
        entry[theme.size()] == '=')
      return entry.substr(theme.size() + 1);
  return theme;
}

std::string DateOf(int64_t day) {
  // Howard Hinnant's civil_from_days.
  const int64_t z = day + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  // Month and day are 1..12 and 1..31 by construction.
  char md[8];
  std::snprintf(md, sizeof md, "-%02d-%02d", static_cast<int>(m), static_cast<int>(d));
  std::string year = std::to_string(y);
  if (y >= 0 && y < 1000) year.insert(0, 4 - year.size(), '0');
  return year + md;
}

}  // namespace DailyClimb
