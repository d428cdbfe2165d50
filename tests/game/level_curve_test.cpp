// LevelCurve: the growth of a designer value with the difficulty level, and its content
// form (bad curves are errors that name the file, the object and the field).
#include "level/level_curve.h"

#include <gtest/gtest.h>

#include <string>

#include "game_test_support.h"

namespace game_test {
namespace {

struct AtCase {
  int level;
  float expected;
};

TEST(LevelCurveTest, NothingUpToItsLevelThenLinearUpToItsMost) {
  const LevelCurve curve{10, 1.5f, 12.0f};
  for (const AtCase c : {AtCase{0, 0.0f}, AtCase{-3, 0.0f}, AtCase{10, 0.0f}, AtCase{11, 1.5f},
                         AtCase{14, 6.0f}, AtCase{18, 12.0f}, AtCase{19, 12.0f},
                         AtCase{1000, 12.0f}}) {
    EXPECT_FLOAT_EQ(curve.At(c.level), c.expected) << "level " << c.level;
  }
  // Left out of a content file: no growth at any level.
  EXPECT_EQ(LevelCurve{}.At(500), 0.0f);
}

struct BadCurveCase {
  const char* name;
  const char* curve;
  const char* mentions;  // the field the message must name
};

class BadLevelCurveTest : public GameFixture,
                          public ::testing::WithParamInterface<BadCurveCase> {};

TEST_P(BadLevelCurveTest, IsAnErrorNamingTheFileObjectAndField) {
  const BadCurveCase& c = GetParam();
  const std::string text =
      std::string(R"({ "object": { "name": "Maker", "components": [ { "type": "PlatformMaker",
          "needInitPlatforms": false, "reachGrowth": )") +
      c.curve + " } ] } }";
  try {
    E().GetContent().AddTemplateFromText("test/bad_curve", text);
    FAIL() << "no error for " << c.curve;
  } catch (const platform::ContentError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("test/bad_curve"), std::string::npos) << m;
    EXPECT_NE(m.find("Maker"), std::string::npos) << m;
    EXPECT_NE(m.find(c.mentions), std::string::npos) << m;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadLevelCurveTest,
    ::testing::Values(
        BadCurveCase{"NotAnObject", "0.3", "reachGrowth"},
        BadCurveCase{"UnknownKey", R"({ "fromLevel": 8, "upTo": 0.3 })", "reachGrowth.upTo"},
        BadCurveCase{"NegativeMost", R"({ "perLevel": 0.1, "most": -0.3 })", "reachGrowth.most"},
        BadCurveCase{"NegativeStep", R"({ "perLevel": -0.1, "most": 0.3 })",
                     "reachGrowth.perLevel"},
        BadCurveCase{"LevelNotANumber", R"({ "fromLevel": "late" })", "reachGrowth.fromLevel"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game_test
