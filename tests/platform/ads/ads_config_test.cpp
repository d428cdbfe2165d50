/*
 * Checks how the advertising settings are read, both from text and from a file. Parsing gives
 * either a config or an error text that starts with the source's name, and loading from a path
 * uses that path as the name. The tests go from the shipped file through accepted variations to
 * rejected fields, rejected documents and paths that cannot be read. Error texts are compared word
 * for word at least in part, so rewording a message means changing the expectations here.
 */
#include "platform/ads/ads_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace platform {
namespace {

// Given to the parser along with the text, and expected at the start of each error.
constexpr const char* kFile = "ads.json";

// Pins the values of the shipped file, including that test mode is off, so a change of those
// settings has to be made here too.
TEST(AdsConfig, ShippedFileLoads) {
  const std::string path = std::string(NC_TEST_ASSETS) + "/" + std::string(kAdsConfigRelativePath);
  const AdsConfigResult r = LoadAdsConfig(path);
  ASSERT_TRUE(r.config.has_value()) << r.error;
  EXPECT_EQ(r.config->gameId, "4827351");
  EXPECT_FALSE(r.config->isTest);
  EXPECT_EQ(r.config->privacyPolicyLink, "https://nanaclimb.example/privacy");
}

// Accepts both comment styles, an unknown field and a scheme in capitals. The id is kept as text,
// since as a number 0000001 would lose its zeros.
TEST(AdsConfig, ParsesCommentsAndIgnoresExtraFields) {
  const AdsConfigResult r = ParseAdsConfig(R"(
    // test build
    { "GAME_AD_ID": "0000001", /* leading zeros are digits too */
      "AD_IS_TEST": true,
      "PRIVACY_POLICY_LINK": "HTTPS://example.org/p?a=1",
      "NOTE": "ignored" })",
                                           kFile);
  ASSERT_TRUE(r.config.has_value()) << r.error;
  EXPECT_TRUE(r.error.empty());
  EXPECT_EQ(r.config->gameId, "0000001");
  EXPECT_TRUE(r.config->isTest);
  EXPECT_EQ(r.config->privacyPolicyLink, "HTTPS://example.org/p?a=1");
}

TEST(AdsConfig, RejectsBadFilesNamingFileAndField) {
  // The values are pasted into the JSON as they stand, so quotes belong to the value: 1234567 is a
  // number, while the same digits within quotes are text.
  struct Case {
    const char* why;
    const char* id;    // JSON value text, or nullptr to leave the field out
    const char* test;  // as above
    const char* link;  // as above
    const char* expected;
  };
  // Each row spoils one field and leaves the other two valid, so the error can only be about that
  // field.
  const Case cases[] = {
      {"id missing", nullptr, "false", R"("https://a.example")", "'GAME_AD_ID' is missing"},
      {"flag missing", R"("1234567")", nullptr, R"("https://a.example")",
       "'AD_IS_TEST' is missing"},
      {"link missing", R"("1234567")", "false", nullptr, "'PRIVACY_POLICY_LINK' is missing"},
      {"id as number", "1234567", "false", R"("https://a.example")",
       "'GAME_AD_ID' must be text of seven digits, got number 1234567"},
      {"id six digits", R"("123456")", "false", R"("https://a.example")",
       "'GAME_AD_ID' must be exactly seven digits, got \"123456\""},
      {"id eight digits", R"("12345678")", "false", R"("https://a.example")",
       "'GAME_AD_ID' must be exactly seven digits"},
      {"id with letter", R"("12345a7")", "false", R"("https://a.example")",
       "'GAME_AD_ID' must be exactly seven digits"},
      {"id with space", R"(" 1234567")", "false", R"("https://a.example")",
       "'GAME_AD_ID' must be exactly seven digits"},
      {"flag as text", R"("1234567")", R"("false")", R"("https://a.example")",
       "'AD_IS_TEST' must be true or false, got string \"false\""},
      {"flag as number", R"("1234567")", "0", R"("https://a.example")",
       "'AD_IS_TEST' must be true or false, got number 0"},
      {"link as number", R"("1234567")", "false", "7",
       "'PRIVACY_POLICY_LINK' must be an https:// address as text, got number 7"},
      {"link http", R"("1234567")", "false", R"("http://a.example")",
       "'PRIVACY_POLICY_LINK' must be an https:// address with a host, got \"http://a.example\""},
      {"link other scheme", R"("1234567")", "false", R"("file:///etc/passwd")",
       "'PRIVACY_POLICY_LINK' must be an https:// address"},
      {"link no host", R"("1234567")", "false", R"("https://")",
       "'PRIVACY_POLICY_LINK' must be an https:// address"},
      {"link path only", R"("1234567")", "false", R"("https:///privacy")",
       "'PRIVACY_POLICY_LINK' must be an https:// address"},
      {"link with space", R"("1234567")", "false", R"("https://a.example/x y")",
       "'PRIVACY_POLICY_LINK' must be an https:// address"},
      {"link with newline", R"("1234567")", "false", R"("https://a.example/\nx")",
       "got \"https://a.example/\\nx\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string text = "{";
    const auto add = [&](const char* name, const char* value) {
      if (value == nullptr) return;
      // A comma is needed only once something follows the opening brace. With the id left out, the
      // flag becomes the first entry and gets none.
      if (text.size() > 1) text += ",";
      text += std::string("\"") + name + "\": " + value;
    };
    add("GAME_AD_ID", c.id);
    add("AD_IS_TEST", c.test);
    add("PRIVACY_POLICY_LINK", c.link);
    text += "}";

    const AdsConfigResult r = ParseAdsConfig(text, kFile);
    EXPECT_FALSE(r.config.has_value());
    // rfind with position 0 matches only at the very start, so this is a prefix test; the expected
    // part may stand anywhere after it.
    EXPECT_EQ(r.error.rfind("ads.json: field ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
  }
}

TEST(AdsConfig, RejectsTextThatIsNoSettingsObject) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Broken JSON and valid JSON of the wrong shape give different errors. 1e400 is too large for a
  // double, so it fails while parsing, before the id's type is looked at.
  const Case cases[] = {
      {"", "ads.json: not valid JSON"},
      {R"({"GAME_AD_ID": "1234567",)", "ads.json: not valid JSON"},
      {R"(["1234567", false])", "ads.json: expected a JSON object at the top level"},
      {"null", "ads.json: expected a JSON object at the top level"},
      {R"({"GAME_AD_ID": 1e400})", "ads.json: not valid JSON: number overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const AdsConfigResult r = ParseAdsConfig(c.text, kFile);
    EXPECT_FALSE(r.config.has_value());
    EXPECT_EQ(r.error.rfind(c.expected, 0), 0u) << r.error;
  }
}

TEST(AdsConfig, MissingOrFolderPathIsNamed) {
  const std::string dir = std::string(NC_TEST_BINARY_DIR) + "/ads_config_test";
  // The folder must exist for the second half, where its own path is given in place of a file.
  std::filesystem::create_directories(dir);
  const std::string missing = dir + "/absent.json";

  AdsConfigResult r = LoadAdsConfig(missing);
  EXPECT_FALSE(r.config.has_value());
  EXPECT_EQ(r.error, missing + ": cannot open the advertising settings file");

  r = LoadAdsConfig(dir);
  EXPECT_FALSE(r.config.has_value());
  EXPECT_EQ(r.error, dir + ": is a folder, not the advertising settings file");
}

TEST(AdsConfig, LoadedFileErrorsCarryThePath) {
  const std::string path = std::string(NC_TEST_BINARY_DIR) + "/ads_config_test_bad.json";
  {
    // The inner block closes the stream, so the text is fully written before the file is loaded.
    std::ofstream out(path);
    // Only the id is wrong, with two digits instead of seven, so the error must name that field
    // after the path.
    out << R"({"GAME_AD_ID": "42", "AD_IS_TEST": false, "PRIVACY_POLICY_LINK": "https://a.b"})";
  }
  const AdsConfigResult r = LoadAdsConfig(path);
  EXPECT_FALSE(r.config.has_value());
  EXPECT_EQ(r.error.rfind(path + ": field 'GAME_AD_ID'", 0), 0u) << r.error;
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace platform
