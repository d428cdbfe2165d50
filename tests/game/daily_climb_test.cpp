// The daily climb's seed: one per UTC day, whatever the hour, another the next day.

#include "meta/daily_climb.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t k2027Jan4 = 1799020800;  // 2027-01-04T00:00:00Z

TEST(DailyClimb, EveryMomentOfAUtcDayHasItsSeedAndTheNextDayAnother) {
  const struct {
    int64_t at;
    int64_t day;
  } moments[] = {
      {0, 0},
      {kDay - 1, 0},
      {kDay, 1},
      {-1, -1},  // 1969-12-31T23:59:59Z
      {-kDay, -1},
      {-kDay - 1, -2},
      {k2027Jan4, k2027Jan4 / kDay},
      {k2027Jan4 + 12 * 3600 + 34 * 60 + 56, k2027Jan4 / kDay},
      {k2027Jan4 + kDay - 1, k2027Jan4 / kDay},
      {k2027Jan4 + kDay, k2027Jan4 / kDay + 1},
  };
  for (const auto& m : moments) EXPECT_EQ(DailyClimb::DayOf(m.at), m.day) << m.at;
  const int64_t today = DailyClimb::DayOf(k2027Jan4);
  for (int64_t second : {int64_t{0}, int64_t{1}, int64_t{43200}, kDay - 1})
    EXPECT_EQ(DailyClimb::SeedOfDay(DailyClimb::DayOf(k2027Jan4 + second)),
              DailyClimb::SeedOfDay(today));
  EXPECT_NE(DailyClimb::SeedOfDay(today + 1), DailyClimb::SeedOfDay(today));
}

TEST(DailyClimb, NoTwoDaysOfThirtyYearsShareASeed) {
  std::set<uint32_t> seeds;
  const int64_t from = DailyClimb::DayOf(k2027Jan4);
  for (int64_t d = from - 5000; d < from + 6000; ++d) seeds.insert(DailyClimb::SeedOfDay(d));
  EXPECT_EQ(seeds.size(), 11000u);
}

}  // namespace
