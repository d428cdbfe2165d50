// The log's levels: debug lines reach the log file only while verbose; captures receive
// every line with its level. Quoting outside input: Excerpt escapes and bounds it, and the
// log escapes and bounds every line whatever its caller quoted.

#include "platform/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {
namespace {

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Log, DebugLinesAreWrittenOnlyWhileVerboseAndAlwaysCaptured) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("nc_log_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
  std::filesystem::remove(path);
  ASSERT_TRUE(Log::SetFile(path.string()));
  Log::SetQuiet(true);
  LogCapture capture;
  Log::Debug("hidden detail");
  Log::Info("plain line");
  Log::SetVerbose(true);
  Log::Debug("shown detail");
  Log::SetVerbose(false);
  Log::Error("bad thing");
  Log::SetFile("");
  Log::SetQuiet(false);
  EXPECT_EQ(Read(path), "plain line\ndebug: shown detail\nerror: bad thing\n");
  ASSERT_EQ(capture.Lines().size(), 4u);
  EXPECT_EQ(capture.Lines()[0].level, LogLevel::Debug);
  EXPECT_EQ(capture.Lines()[0].text, "hidden detail");
  EXPECT_TRUE(capture.Contains("hidden detail", LogLevel::Debug));
  EXPECT_FALSE(capture.Contains("hidden detail")) << "a debug line is not a plain one";
  std::filesystem::remove(path);
}

struct ExcerptCase {
  std::string text;
  size_t maxChars;
  std::string expected;
};

TEST(Excerpt, EscapesBytesAndBoundsTheLengthWithoutSplittingAnEscape) {
  const ExcerptCase cases[] = {
      {"plain text", 200, "plain text"},
      {"a\x1b[2J\a\n\xff", 200, "a\\x1b[2J\\x07\\x0a\\xff"},
      {std::string(10, 'x'), 10, std::string(10, 'x')},  // exactly the bound: whole
      {std::string(11, 'x'), 10, "xxxxxxx..."},
      {std::string(100000, 'x'), 200, std::string(197, 'x') + "..."},
      // 4 characters an escape: one fits before the "...", a second would not.
      {std::string(10, '\x1b'), 10, "\\x1b..."},
      {"ab\x1b" + std::string(20, 'c'), 8, "ab..."},
      {"ab\x1b" + std::string(20, 'c'), 9, "ab\\x1b..."},
      {"abcdef", 2, ".."},
  };
  for (const ExcerptCase& c : cases) {
    const std::string got = Excerpt(c.text, c.maxChars);
    EXPECT_EQ(got, c.expected) << "max " << c.maxChars;
    EXPECT_LE(got.size(), c.maxChars);
  }
}

TEST(Log, EveryLineIsEscapedAndBoundedWhateverItsCallerQuoted) {
  LogCapture log;
  Log::SetQuiet(true);
  Log::Error("bell\a and escape \x1b[2J, a second\nline");
  Log::Info(std::string(100000, 'y'));
  Log::SetQuiet(false);
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].text, "bell\\x07 and escape \\x1b[2J, a second\\x0aline");
  EXPECT_EQ(log.Lines()[1].text.size(), kMaxLogLineChars);
  EXPECT_EQ(log.Lines()[1].text.substr(kMaxLogLineChars - 4), "y...");
}

}  // namespace
}  // namespace platform
