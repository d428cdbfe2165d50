// The autopilot's sideways way to its aim across the screen wrap.

#include <gtest/gtest.h>

#include "scenes/autopilot.h"

namespace scenes {
namespace {

// The game scene's wrap: the shape touches a border at ±3.56 and comes back at ∓2.21.
constexpr WrapPoints kWrap{-3.56f, 3.56f, -2.21f, 2.21f};

struct WayCase {
  const char* name;
  float from, to;
  float way;  // signed by the first key to press
  friend void PrintTo(const WayCase& c, std::ostream* os) { *os << c.name; }
};

class SideWayTest : public ::testing::TestWithParam<WayCase> {};

TEST_P(SideWayTest, TakesTheShorterOfTheStraightWayAndTheWaysThroughTheWrap) {
  EXPECT_NEAR(SideWay(GetParam().from, GetParam().to, kWrap), GetParam().way, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SideWayTest,
    ::testing::Values(WayCase{"StraightRight", -1.0f, 1.0f, 2.0f},
                      WayCase{"StraightLeft", 1.0f, -0.5f, -1.5f},
                      WayCase{"Arrived", 0.4f, 0.4f, 0.0f},
                      // 3.56 - 2.0 out, then 2.21 - 1.8 on from the left re-entry point.
                      WayCase{"ThroughTheRightSide", 2.0f, -1.8f, 1.97f},
                      WayCase{"ThroughTheLeftSide", -2.0f, 1.8f, -1.97f},
                      // Past the right re-entry point with the aim across the screen at
                      // the left: the wrap is still ahead, to the right, and then back
                      // left from -2.21 to -2.68.
                      WayCase{"BeyondTheReentryTheWrapIsAhead", 3.22f, -2.68f, 0.81f},
                      WayCase{"BeyondTheLeftReentry", -3.22f, 2.68f, -0.81f},
                      // The same spot seen the other way round is straight on.
                      WayCase{"BeyondTheReentryWithTheAimOnThisSide", 3.22f, 2.6f, -0.62f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenes
