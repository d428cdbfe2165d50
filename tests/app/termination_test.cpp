// SIGTERM ends the game binary promptly, as a desktop program is expected to: a launch
// that is playing quits as a closed window does, keeping its run, and ends by the signal;
// one that is blocked in a system call ends by it after the grace period all the same.

#include "app/termination.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "launch_support.h"

namespace app {
namespace {

using ::testing::HasSubstr;

class TerminationTest : public LaunchFolderTest {
 protected:
  TerminationTest() : LaunchFolderTest("termination-test-") {}

  // Waits for the launch to end after a signal: far more than its grace, so that only a
  // launch that ignores the signal fails here.
  static std::optional<int> EndOf(GameProcess& game) {
    return game.Wait(kTerminationGraceSeconds + 30.0);
  }
};

TEST_F(TerminationTest, APlayingLaunchQuitsKeepingItsRunAndEndsBySigterm) {
  GameProcess game({"--headless", "--autoplay", "--no-shop", "--scene", "Game", "--seed", "3",
                    "--trace-startup", "--data-dir", data().string()});
  ASSERT_TRUE(game.Started());
  // The first frame has been shown: the run is under way.
  ASSERT_TRUE(game.ReadUntil("start-up: first frame shown", 120)) << game.Output();
  game.Signal(SIGTERM);
  const std::optional<int> status = EndOf(game);
  ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM)
      << "wait status " << *status << "\n"
      << game.Output();
  // The run cut short is reported and kept like any other: its record plays it again.
  const std::string out = game.Output();
  const size_t from = out.find("run: seed=3 ");
  ASSERT_NE(from, std::string::npos) << out;
  const std::string line = out.substr(from, out.find('\n', from) - from);
  EXPECT_THAT(line, HasSubstr(" end=time"));
  const Launch replay = RunGame("--headless --replay " + (data() / "last-run.ncreplay").string(),
                                {.withErrors = false, .shell = ""});
  EXPECT_EQ(replay.exitCode, 0) << replay.output;
  EXPECT_THAT(replay.output, HasSubstr(line + "\n"));
}

// Its stdout a pipe that nobody reads: the first summary line blocks the launch in its
// write, where no frame runs to answer the request.
TEST_F(TerminationTest, ALaunchBlockedInAWriteEndsBySigtermAfterItsGrace) {
  GameProcess game({"--headless", "--autoplay", "--no-shop", "--seed", "3", "--runs", "2",
                    "--data-dir", data().string()},
                   GameProcess::Stdout::kFullPipe);
  ASSERT_TRUE(game.Started());
  for (int i = 0; i < 1200 && !game.BlockedInPipeWrite(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(game.BlockedInPipeWrite()) << "never blocked: " << game.Output();
  game.Signal(SIGTERM);
  const std::optional<int> status = EndOf(game);
  ASSERT_TRUE(status.has_value()) << "still blocked after SIGTERM";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM)
      << "wait status " << *status << "\n"
      << game.Output();
}

}  // namespace
}  // namespace app
