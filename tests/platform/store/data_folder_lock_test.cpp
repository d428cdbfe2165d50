// One copy of the game at a time on a data folder: a second lock is refused at once and
// names the holder; a holder that goes, however it goes, frees the folder.

#include "platform/store/data_folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "test_dir.h"

namespace platform {
namespace {

using State = DataFolderLock::State;

TEST(DataFolderLock, ASecondLockIsRefusedUntilTheFirstGoes) {
  testing::TestDir dir;
  const auto folder = dir.path() / "data";
  {
    DataFolderLock first(folder);
    ASSERT_TRUE(first.Held()) << first.Error();
    DataFolderLock second(folder);
    EXPECT_EQ(second.GetState(), State::kInUse);
    EXPECT_EQ(second.Error(), "the data folder " + folder.string() +
                                  " is in use by another copy of Nana Climb (process " +
                                  std::to_string(::getpid()) + ")");
  }
  DataFolderLock after(folder);
  EXPECT_TRUE(after.Held()) << after.Error();
}

// The lock file a killed copy leaves behind blocks nobody: the system drops its lock.
TEST(DataFolderLock, AHolderKilledWithSigkillFreesTheFolder) {
  testing::TestDir dir;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DataFolderLock held(dir.path());
    const char state = held.Held() ? 'y' : 'n';
    if (::write(ready[1], &state, 1) != 1) ::_exit(2);
    ::pause();
    ::_exit(0);
  }
  char state = 0;
  ASSERT_EQ(::read(ready[0], &state, 1), 1);
  ASSERT_EQ(state, 'y');
  {
    DataFolderLock second(dir.path());
    EXPECT_EQ(second.GetState(), State::kInUse);
    EXPECT_NE(second.Error().find("(process " + std::to_string(child) + ")"), std::string::npos)
        << second.Error();
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  DataFolderLock after(dir.path());
  EXPECT_TRUE(after.Held()) << after.Error();
}

TEST(DataFolderLock, AFolderThatCannotBeMadeLeavesItUnavailableAndNamed) {
  testing::TestDir dir;
  std::ofstream(dir.path() / "file") << "x";
  DataFolderLock lock(dir.path() / "file" / "data");
  EXPECT_EQ(lock.GetState(), State::kUnavailable);
  EXPECT_NE(lock.Error().find("cannot open the lock file " +
                              (dir.path() / "file" / "data" / "nanaclimb.lock").string()),
            std::string::npos)
      << lock.Error();
}

}  // namespace
}  // namespace platform
