// The autopilot's check of a jump's path against the armed dangers.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <limits>
#include <vector>

#include "scenes/autopilot.h"

namespace scenes {
namespace {

using platform::Bounds2D;

// A jump from the origin rising at 5 units/s under a gravity of 6 lands after 5/3 s, its
// apex 2.08 units up; a box across the rise is met, one beside it is not.
TEST(PathIsClear, FindsADangerOnTheWayAndNoneBesideIt) {
  const std::vector<Bounds2D> across{{{-0.5f, 1.0f}, {0.5f, 1.2f}}};
  const std::vector<Bounds2D> beside{{{2.0f, 1.0f}, {3.0f, 1.2f}}};
  EXPECT_FALSE(PathIsClear(across, {0, 0, 0}, 5, 6, 0, 0, 5.0f / 3));
  EXPECT_TRUE(PathIsClear(beside, {0, 0, 0}, 5, 6, 0, 0, 5.0f / 3));
  EXPECT_TRUE(PathIsClear(across, {0, 0, 0}, 5, 6, 0, 0, -1)) << "no flight, nothing met";
}

// A spring of addForce 1e9 gives a flight of about 3e8 s: a float time stepped by 0.04
// stops growing at 2^20 s, and the loop over it never ended. Every flight time, endless
// or not a number included, is looked at in bounded work, and a danger early in a long
// flight is still met.
TEST(PathIsClear, EndsForEveryFlightTime) {
  const std::vector<Bounds2D> far{{{100.0f, -100.0f}, {101.0f, -99.0f}}};
  const std::vector<Bounds2D> early{{{-0.5f, 10.0f}, {0.5f, 12.0f}}};
  auto check = std::async(std::launch::async, [&] {
    for (const float tLand : {3e8f, 1e30f, std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()}) {
      EXPECT_TRUE(PathIsClear(far, {0, 0, 0}, 3e9f, 20, 0, 0, tLand)) << tLand;
      if (tLand == tLand) {
        EXPECT_FALSE(PathIsClear(early, {0, 0, 0}, 300, 6, 0, 0, tLand)) << tLand;
      }
    }
  });
  if (check.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    // The loop cannot be stopped from here; end the process rather than hang the suite.
    std::fprintf(stderr, "PathIsClear did not return within 60 s\n");
    std::_Exit(1);
  }
}

}  // namespace
}  // namespace scenes
