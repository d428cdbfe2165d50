// A kept run played again by the game binary: the same summary lines, the same end, for
// runs seeded and from the clock, several themes and grannies, restarts among them; and a
// record that is damaged, foreign or asked to change is refused before anything plays; one
// whose window was resized mid-run plays headless, at its sizes, and is refused in a window.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "launch_support.h"
#include "platform/replay/replay_record.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The summary lines without the log's.
const LaunchOptions kStdoutOnly{.withErrors = false, .shell = ""};

// The summary lines of a launch ("run: seed=..."), without the log's closing line.
std::string SummaryLines(const std::string& output) {
  std::istringstream in(output);
  std::string line, lines;
  while (std::getline(in, line))
    if (line.rfind("run: seed=", 0) == 0) lines += line + "\n";
  return lines;
}

class ReplayLaunchTest : public LaunchFolderTest {
 protected:
  ReplayLaunchTest() : LaunchFolderTest("replay-test-") {}
  // A settings file with `granny` bought and in use.
  void SelectGranny(const std::string& name, int id) {
    std::ofstream(data() / "settings.json")
        << "{\"version\": 1, \"values\": {\"ActivePlayerTypeId\": {\"int\": " << id
        << "}, \"OPENED_PLAYER_PREFIX" << name << "\": {\"int\": 1}}}\n";
  }
};

struct ReplayCase {
  const char* name;
  const char* args;  // besides --headless --autoplay --data-dir
  const char* granny;
  int grannyId;
};

class ReplayOfARun : public ReplayLaunchTest, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(ReplayOfARun, PrintsTheSummaryLinesOfTheRunItRecorded) {
  const ReplayCase& c = GetParam();
  SelectGranny(c.granny, c.grannyId);
  const Launch run = RunGame(
      std::string("--headless --autoplay --no-shop --data-dir ") + data().string() + " " + c.args,
      kStdoutOnly);
  ASSERT_EQ(run.exitCode, 0);
  const std::string lines = SummaryLines(run.output);
  ASSERT_THAT(lines, HasSubstr(std::string("player=") + c.granny));
  ASSERT_THAT(lines, HasSubstr("end=death"));
  if (std::string(c.args).find("--daily") != std::string::npos) {
    ASSERT_THAT(lines, HasSubstr(" climb=daily day="));
  }
  const fs::path last = data() / "last-run.ncreplay";
  ASSERT_TRUE(fs::exists(last));
  const Launch replay = RunGame("--headless --replay " + last.string(), kStdoutOnly);
  EXPECT_EQ(replay.exitCode, 0);
  EXPECT_EQ(SummaryLines(replay.output), lines);
}

INSTANTIATE_TEST_SUITE_P(
    SeedsThemesGrannies, ReplayOfARun,
    ::testing::Values(ReplayCase{"Hospital", "--seed 3", "GrannyNurse", 5},
                      ReplayCase{"Sky", "--seed 11 --theme Sky", "GrandmaDamn", 3},
                      ReplayCase{"HalloweenRestarted", "--seed 7 --theme Halloween --runs 2",
                                 "GrannyHalloween", 4},
                      ReplayCase{"ClockSeeded", "--theme Game", "Military", 1},
                      // The day's climb: its day is read through the seed policy, so the
                      // record keeps it and its replay climbs the recorded day.
                      ReplayCase{"DailySeeded", "--daily --seed 5", "GrannyNurse", 5},
                      ReplayCase{"DailyFromTheClock", "--daily --runs 2", "GrandmaDamn", 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplayLaunchTest, TheBestRunIsKeptBesideTheLast) {
  ASSERT_EQ(
      RunGame("--headless --autoplay --seed 3 --runs 3 --data-dir " + data().string(), kStdoutOnly)
          .exitCode,
      0);
  const Launch best =
      RunGame("--headless --replay " + (data() / "best-run.ncreplay").string(), kStdoutOnly);
  const Launch last =
      RunGame("--headless --replay " + (data() / "last-run.ncreplay").string(), kStdoutOnly);
  ASSERT_EQ(best.exitCode, 0);
  ASSERT_EQ(last.exitCode, 0);
  // Both are the launch up to the end of a run: the last holds all three, the best the
  // first of them up to the run of the best score.
  const std::string all = SummaryLines(last.output), upToBest = SummaryLines(best.output);
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3);
  ASSERT_FALSE(upToBest.empty());
  EXPECT_EQ(all.rfind(upToBest, 0), 0u);
}

TEST_F(ReplayLaunchTest, ADamagedOrForeignRecordIsRefusedNamingFileAndFault) {
  ASSERT_EQ(
      RunGame("--headless --autoplay --seed 5 --data-dir " + data().string(), kStdoutOnly).exitCode,
      0);
  const fs::path good = data() / "last-run.ncreplay";
  const std::string bytes = ReadAll(good);
  ASSERT_GT(bytes.size(), 40u);
  std::string damaged = bytes;
  damaged[30] = static_cast<char>(damaged[30] ^ 0x10);
  std::string newer = bytes;
  newer[8] = 4;
  const struct {
    const char* file;
    std::string contents;
    const char* fault;
  } cases[] = {
      {"damaged.ncreplay", damaged, "damaged"},
      {"cut.ncreplay", bytes.substr(0, bytes.size() / 2), "damaged"},
      {"newer.ncreplay", newer, "format version 4"},
      {"settings.ncreplay", "{\"version\": 1, \"values\": {}}\n", "not a replay record"},
  };
  for (const auto& c : cases) {
    const fs::path file = dir_ / c.file;
    std::ofstream(file, std::ios::binary) << c.contents;
    const Launch l = RunGame("--headless --replay " + file.string());
    EXPECT_EQ(l.exitCode, 2) << c.file;
    EXPECT_THAT(l.output, HasSubstr(file.string() + ": "));
    EXPECT_THAT(l.output, HasSubstr(c.fault));
    EXPECT_THAT(l.output, ::testing::Not(HasSubstr("run: seed="))) << c.file << " was played";
  }
  const Launch absent = RunGame("--headless --replay " + (dir_ / "none.ncreplay").string());
  EXPECT_EQ(absent.exitCode, 2);
  EXPECT_THAT(absent.output, HasSubstr("none.ncreplay: no such file"));
  const Launch changed = RunGame("--headless --seed 4 --replay " + good.string());
  EXPECT_EQ(changed.exitCode, 2);
  EXPECT_THAT(changed.output, HasSubstr("it takes no --seed"));
}

TEST_F(ReplayLaunchTest, AResizedRecordPlaysHeadlessAtItsSizesAndIsRefusedInAWindow) {
  ASSERT_EQ(
      RunGame("--headless --autoplay --seed 3 --data-dir " + data().string(), kStdoutOnly).exitCode,
      0);
  std::string error;
  std::optional<platform::ReplayRecord> r =
      platform::ReadReplayFile(data() / "last-run.ncreplay", &error);
  ASSERT_TRUE(r) << error;
  ASSERT_FALSE(r->Resized());
  // Taller from its second second, then landscape (the offscreen target resized twice).
  for (size_t i = 0; i < r->frames.size(); ++i)
    r->sizes.push_back(i < 120 ? platform::ReplayRecord::Size{r->width, r->height}
                       : i < 600 ? platform::ReplayRecord::Size{1080, 2400}
                                 : platform::ReplayRecord::Size{1280, 720});
  // Its end is its own: the record's summary was the unresized run's.
  r->summary.clear();
  const fs::path file = dir_ / "resized.ncreplay";
  ASSERT_TRUE(platform::WriteReplayFile(file, *r, &error)) << error;
  const Launch first = RunGame("--headless --replay " + file.string(), kStdoutOnly);
  const Launch again = RunGame("--headless --replay " + file.string(), kStdoutOnly);
  ASSERT_EQ(first.exitCode, 0);
  EXPECT_THAT(SummaryLines(first.output), HasSubstr("run: seed=3 "));
  EXPECT_EQ(SummaryLines(again.output), SummaryLines(first.output));
  const Launch window = RunGame("--replay " + file.string());
  EXPECT_EQ(window.exitCode, 2);
  EXPECT_THAT(window.output, HasSubstr(file.string() + ": its window was resized during the run"));
  EXPECT_THAT(window.output, ::testing::Not(HasSubstr("run: seed=")));
}

}  // namespace
}  // namespace app
