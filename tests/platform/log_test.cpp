// The log's levels: debug lines reach the log file only while verbose; captures receive
// every line with its level.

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

}  // namespace
}  // namespace platform
