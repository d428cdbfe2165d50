// Numbers beyond the range of a double: by default they fail the whole text (content, clip
// and ads files); a reader that asks for it gets them as infinities, each in its place, with
// strings and comments that merely look like such numbers left alone.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/json_text.h"

namespace platform {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(JsonOverflow, FailsTheTextUnlessReadAsInfinity) {
  const JsonTextParse failed = ParseJsonText(R"({"a": 1e400})", false);
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.error.find("overflow"), std::string::npos) << failed.error;

  const JsonTextParse read = ParseJsonText(R"({"a": 1e400})", false, JsonOverflow::kInfinity);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.value["a"].get<double>(), kInf);
}

TEST(JsonOverflow, EachOverflowIsReadInItsOwnPlace) {
  const std::string digits400 = "1" + std::string(400, '0');
  const std::string text = "// 9e999 in a comment\n"
                           "{\"9e999\": \"1e400\", /* 2e400, */ \"a\": [1e400, 2, -" +
                           digits400 + ", 0.5e-400, 3.25], \"b\": -1E+309, \"c\": 1.7e308}";
  const JsonTextParse read = ParseJsonText(text, /*allowComments=*/true, JsonOverflow::kInfinity);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.value["9e999"], "1e400");
  const nlohmann::json& a = read.value["a"];
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(a[0].get<double>(), kInf);
  EXPECT_EQ(a[1], 2);
  EXPECT_EQ(a[2].get<double>(), -kInf);
  EXPECT_EQ(a[3].get<double>(), 0.0) << "a number too small for a double is 0, as before";
  EXPECT_EQ(a[4].get<double>(), 3.25);
  EXPECT_EQ(read.value["b"].get<double>(), -kInf);
  EXPECT_EQ(read.value["c"].get<double>(), 1.7e308);
}

TEST(JsonOverflow, TextThatIsNotJsonStillFailsWithItsOwnPosition) {
  const JsonTextParse read = ParseJsonText("[1e400, }", false, JsonOverflow::kInfinity);
  EXPECT_FALSE(read.ok);
  EXPECT_NE(read.error.find("column 9"), std::string::npos) << read.error;
}

}  // namespace
}  // namespace platform
