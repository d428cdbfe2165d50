// The daily climb's seed: one per UTC day, whatever the hour, another the next day; its
// theme, its date, and the day itself as a launch reads it (from the clock, kept for a
// replay; from the seed).

#include "meta/daily_climb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "platform/random.h"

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

TEST(DailyClimb, DatesAreTheUtcCalendarsDays) {
  const struct {
    int64_t day;
    const char* date;
  } days[] = {
      {0, "1970-01-01"},      {-1, "1969-12-31"},     {59, "1970-03-01"},
      {11016, "2000-02-29"},  {11017, "2000-03-01"},  {19782, "2024-02-29"},
      {20454, "2026-01-01"},  {k2027Jan4 / kDay, "2027-01-04"},
      {47481, "2099-12-31"},  {-719468, "0000-03-01"},
  };
  for (const auto& d : days) EXPECT_EQ(DailyClimb::DateOf(d.day), d.date) << d.day;
}

TEST(DailyClimb, EachDayHasOneThemeAndEveryThemeComesUp) {
  const int64_t from = DailyClimb::DayOf(k2027Jan4);
  std::set<SceneName> seen;
  for (int64_t d = from; d < from + 60; ++d) {
    const ClimbMode climb = DailyClimb::ClimbOfDay(d);
    EXPECT_EQ(climb.kind, ClimbKind::Daily);
    EXPECT_EQ(climb.day, d);
    EXPECT_EQ(climb.seed, DailyClimb::SeedOfDay(d));
    EXPECT_EQ(climb.theme, NameOf(DailyClimb::ThemeOfDay(d)));
    EXPECT_TRUE(IsTheme(DailyClimb::ThemeOfDay(d)));
    seen.insert(DailyClimb::ThemeOfDay(d));
  }
  EXPECT_EQ(seen.size(), 7u) << "some theme never comes up in two months";
}

// The day a launch plays: the clock's, kept among the clock's draws so that a replay
// hands it back; with a fixed seed one derived from the seed alone.
class DailyToday : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::SeedPolicy::ReplayClockDraws({});
    platform::SeedPolicy::Release();
  }
};

TEST_F(DailyToday, FromTheClockIsTheUtcDayAndIsKeptForTheReplay) {
  platform::SeedPolicy::Release();
  platform::SeedPolicy::ReplayClockDraws({});
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const int64_t today = DailyClimb::Today();
  EXPECT_LE(std::abs(today - DailyClimb::DayOf(now)), 1);  // midnight may pass meanwhile
  const auto& draws = platform::SeedPolicy::ClockDraws();
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back(), (platform::SeedPolicy::ClockDraw{DailyClimb::kDaySalt,
                                                          static_cast<uint32_t>(today)}));

  // The replay of a run recorded on another day climbs that day, not today's; the other
  // sources' draws with other salts leave it alone.
  platform::SeedPolicy::ReplayClockDraws({{300, 12345}, {DailyClimb::kDaySalt, 20500}});
  EXPECT_EQ(DailyClimb::Today(), 20500);
}

// The home screen names the day before the climb is chosen: what it shows is the day the
// climb will be, and showing it neither keeps a draw nor uses up a replayed one.
TEST_F(DailyToday, ShownIsTheDayToComeAndDrawsNothing) {
  platform::SeedPolicy::Release();
  platform::SeedPolicy::ReplayClockDraws({{300, 12345}, {DailyClimb::kDaySalt, 20500}});
  EXPECT_EQ(DailyClimb::DayToShow(), 20500);
  EXPECT_EQ(DailyClimb::DayToShow(), 20500);
  EXPECT_TRUE(platform::SeedPolicy::ClockDraws().empty());
  EXPECT_EQ(DailyClimb::Today(), 20500) << "showing used up the replayed day";
  // Used up: the clock's day, shown as it will be drawn.
  const int64_t shown = DailyClimb::DayToShow();
  EXPECT_EQ(platform::SeedPolicy::ClockDraws().size(), 1u);
  EXPECT_LE(std::abs(DailyClimb::Today() - shown), 1);  // midnight may pass meanwhile
  // Seeded: the seed's day.
  platform::SeedPolicy::Fix(5);
  EXPECT_EQ(DailyClimb::DayToShow(), DailyClimb::Today());
}

TEST_F(DailyToday, WithAFixedSeedDependsOnTheSeedAlone) {
  for (const uint32_t seed : {0u, 5u, 4294967295u}) {
    platform::SeedPolicy::Fix(seed);
    const int64_t day = DailyClimb::Today();
    EXPECT_EQ(DailyClimb::Today(), day);
    EXPECT_GE(day, DailyClimb::kFirstSeededDay);
    EXPECT_LT(day, DailyClimb::kFirstSeededDay + DailyClimb::kSeededDays);
  }
  platform::SeedPolicy::Fix(5);
  const int64_t five = DailyClimb::Today();
  platform::SeedPolicy::Fix(6);
  EXPECT_NE(DailyClimb::Today(), five);
}

}  // namespace
