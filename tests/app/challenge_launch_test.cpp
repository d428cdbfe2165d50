// A friend's challenge climbed by the game binary: --challenge FILE with the autopilot plays
// its climb (its theme, the offer, the verdict) and ends with an ordinary summary line;
// the launch's replay climbs it again to the same end; --replay on a challenge file says
// what it is and climbs it; a file that holds no whole challenge is refused before anything
// plays.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "meta/challenge.h"
#include "launch_support.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

class ChallengeLaunchTest : public LaunchFolderTest {
 protected:
  ChallengeLaunchTest() : LaunchFolderTest("challenge-test-") {}
  fs::path Write(const std::string& name, const std::string& contents) {
    std::ofstream(dir_ / name, std::ios::binary) << contents;
    return dir_ / name;
  }
  std::string Data() const { return data().string(); }
};

// A challenge of the hell climb of seed 901 to beat 40, without a ghost.
const Challenge::Record kHell{901, "Hell", 40, 40.5f, "", ""};

TEST_F(ChallengeLaunchTest, AnAutoplayedChallengeClimbsItsLayoutAndEndsAsAnyRun) {
  const fs::path file = Write("hell.ncchallenge", Challenge::ToText(kHell) + "\n");
  const Launch l = RunGame("--headless --autoplay --seed 3 --challenge " + file.string() +
                           " --data-dir " + Data());
  ASSERT_EQ(l.exitCode, 0) << l.output;
  EXPECT_THAT(l.output, HasSubstr("challenge climb: Challenge from a friend: beat 40"));
  // The verdict, and a summary line of the same form as an ordinary run's.
  const std::regex verdict("challenge ended: You climbed ([0-9]+) - your friend 40: ");
  const std::regex summary(
      "run: seed=3 seconds=[0-9.]+ frames=[0-9]+ height=[0-9.]+ score=([0-9]+) best=[0-9]+ "
      "coins=[0-9]+ balance=[0-9]+ platforms=[0-9]+ boosters=[0-9]+ shots=[0-9]+ hits=[0-9]+ "
      "player=GrannyNurse theme=Hell end=death cause=(fell|obstacle) climb=challenge\n");
  std::smatch v, s;
  ASSERT_TRUE(std::regex_search(l.output, v, verdict)) << l.output;
  ASSERT_TRUE(std::regex_search(l.output, s, summary)) << l.output;
  EXPECT_EQ(v[1], s[1]) << "the verdict's score is the run's";
  // The launch is kept with its challenge, and its replay climbs it again to the same end.
  const fs::path last = dir_ / "data" / "last-run.ncreplay";
  ASSERT_TRUE(fs::exists(last));
  const Launch again = RunGame("--headless --replay " + last.string());
  EXPECT_EQ(again.exitCode, 0) << again.output;
  EXPECT_THAT(again.output, HasSubstr(s[0].str()));

  // The same file given to --replay is told for what it is and climbed the same way.
  const Launch replay = RunGame("--headless --replay " + file.string() + " --data-dir " + Data());
  EXPECT_THAT(replay.output, HasSubstr("is a challenge, not a replay: a climb of seed 901 in Hell to beat 40"));
  EXPECT_THAT(replay.output, HasSubstr("challenge climb: Challenge from a friend: beat 40"));
}

TEST_F(ChallengeLaunchTest, AFileThatHoldsNoWholeChallengeIsRefusedBeforeAnythingPlays) {
  std::string text = Challenge::ToText(kHell);
  std::string damaged = text;
  damaged[20] = damaged[20] == 'A' ? 'B' : 'A';
  std::string newer = Challenge::Encode(kHell);
  newer[4] = 9;
  const fs::path fifo = dir_ / "pipe.ncchallenge";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* fault;
  } cases[] = {
      {(dir_ / "none.ncchallenge").string(), "no such file"},
      {Write("damaged.ncchallenge", damaged).string(), "damaged"},
      {Write("cut.ncchallenge", text.substr(0, 16)).string(), "cut short"},
      {Write("newer.ncchallenge", Challenge::ToBase64Url(newer)).string(), "format version 9"},
      {Write("a-replay.ncreplay", std::string("NCREPLAY\x01\x00\x00\x00", 12)).string(), "a kept run, not a challenge"},
      {Write("notes.ncchallenge", "Beat my 40!\n").string(), "not a challenge"},
      {fifo.string(), "FIFO"},
  };
  for (const auto& c : cases) {
    const Launch l = RunGame("--headless --autoplay --challenge " + c.path + " --data-dir " + Data());
    EXPECT_EQ(l.exitCode, 2) << c.path;
    EXPECT_THAT(l.output, HasSubstr("--challenge " + c.path + ": ")) << l.output;
    EXPECT_THAT(l.output, HasSubstr(c.fault)) << l.output;
    EXPECT_THAT(l.output, Not(HasSubstr("run: seed"))) << c.path;
  }
  const fs::path good = Write("good.ncchallenge", text);
  for (const char* clash : {"--theme Sky", "--scene Game", "--replay x.ncreplay"}) {
    const Launch l = RunGame(std::string("--headless --challenge ") + good.string() + " " + clash);
    EXPECT_EQ(l.exitCode, 2) << clash;
    EXPECT_THAT(l.output, Not(HasSubstr("run: seed"))) << clash;
  }
}

}  // namespace
}  // namespace app
