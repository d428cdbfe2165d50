#pragma once
// Scaffolding of the tests that launch the game binary as a player or a script would: a
// launch run to its end with its output, a launch kept running for signals, and a folder
// of the test's own for its data.
//
// Every launch is bounded: one that has not ended after kLaunchLimitSeconds is ended
// (SIGTERM, then SIGKILL), and the test fails on its exit code instead of hanging.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace app {

// Far beyond the longest launch of these tests under the sanitizers.
inline constexpr int kLaunchLimitSeconds = 300;

struct Launch {
  int exitCode = -1;   // -1 when the launch did not exit by itself (a signal ended it)
  std::string output;  // stdout, and stderr unless left out
};

struct LaunchOptions {
  // Whether stderr joins stdout in the output (the log's lines).
  bool withErrors = true;
  // Runs first in the same shell: a ulimit, or a command the game runs under ("env -u
  // DISPLAY "). The game's own limit applies inside it.
  std::string shell;
};

// Runs the game binary with `args` (a shell command line) under SDL's dummy drivers to its
// end. A launch over the limit ends with the exit code of timeout(1): 124 and up.
inline Launch RunGame(const std::string& args, const LaunchOptions& options = {}) {
  const std::string command =
      options.shell + "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 10 " +
      std::to_string(kLaunchLimitSeconds) + " " NC_TEST_BINARY_DIR "/nanaclimb " + args +
      (options.withErrors ? " 2>&1" : " 2>/dev/null");
  Launch l;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return l;
  std::array<char, 4096> buf;
  size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) l.output.append(buf.data(), n);
  const int status = pclose(pipe);
  l.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return l;
}

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The game binary started with `args` (one argument each), its stderr, and its stdout
// unless told otherwise, into one pipe that the test reads when it asks; killed and reaped
// when the object goes.
class GameProcess {
 public:
  enum class Stdout {
    kRead,
    // A pipe of its own, full before the launch starts and never read: the launch's first
    // write to stdout (a run's summary line) blocks, as it would with a reader that stopped.
    kFullPipe,
  };
  explicit GameProcess(const std::vector<std::string>& args, Stdout out = Stdout::kRead) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    read_fd_ = fds[0];
    int stdoutFd = fds[1];
    if (out == Stdout::kFullPipe) {
      int full[2];
      if (::pipe2(full, O_CLOEXEC) != 0) return;
      full_fd_ = full[0];
      ::fcntl(full[1], F_SETFL, O_NONBLOCK);
      const std::string block(4096, 'x');
      for (size_t n = block.size(); n > 0; n /= 2)  // to the last byte
        while (::write(full[1], block.data(), n) > 0) {
        }
      // The flag belongs to the pipe's end, which the launch shares: it must block.
      ::fcntl(full[1], F_SETFL, 0);
      stdoutFd = full[1];
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    const std::string binary = NC_TEST_BINARY_DIR "/nanaclimb";
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e != nullptr; ++e)
      if (std::string_view(*e).rfind("SDL_", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (stdoutFd != fds[1]) ::close(stdoutFd);
  }
  ~GameProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (read_fd_ >= 0) ::close(read_fd_);
    if (full_fd_ >= 0) ::close(full_fd_);
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  void Signal(int signal) const {
    if (pid_ > 0) ::kill(pid_, signal);
  }

  // Reads what the launch writes until `fragment` is among it, the launch closes its
  // output, or `seconds` pass; whether the fragment came.
  bool ReadUntil(const std::string& fragment, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (output_.find(fragment) == std::string::npos)
      if (Clock::now() >= end || ReadSome(10) == Read::kClosed) return false;
    return true;
  }
  // Whether the launch is asleep in a write to a pipe (the kernel's wait channel).
  bool BlockedInPipeWrite() const {
    if (pid_ <= 0) return false;
    return ReadAll("/proc/" + std::to_string(pid_) + "/wchan").find("pipe_write") !=
           std::string::npos;
  }

  // Waits at most `seconds` for the launch to end, reading its output meanwhile unless
  // told not to; its wait status, or nullopt while it still runs.
  std::optional<int> Wait(double seconds, bool read = true) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      int status = 0;
      if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        while (ReadSome(0) == Read::kSome) {
        }
        return status;
      }
      if (pid_ <= 0 || Clock::now() >= end) return std::nullopt;
      if (!read || ReadSome(10) != Read::kSome)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  const std::string& Output() const { return output_; }

 private:
  using Clock = std::chrono::steady_clock;

  enum class Read { kSome, kNothing, kClosed };
  // Reads what is there within `ms`.
  Read ReadSome(int ms) {
    pollfd p{read_fd_, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return Read::kNothing;
    std::array<char, 4096> buf;
    const ssize_t n = ::read(read_fd_, buf.data(), buf.size());
    if (n <= 0) return Read::kClosed;
    output_.append(buf.data(), static_cast<size_t>(n));
    return Read::kSome;
  }

  pid_t pid_ = -1;
  int read_fd_ = -1;
  int full_fd_ = -1;  // the unread end of a Stdout::kFullPipe
  std::string output_;
};

// A folder of the running test's own below the build folder, with an empty "data" folder
// in it, made anew before the test and removed after it.
class LaunchFolderTest : public ::testing::Test {
 protected:
  explicit LaunchFolderTest(const std::string& prefix)
      : dir_(std::filesystem::path(NC_TEST_BINARY_DIR) /
             (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name())) {}
  void SetUp() override {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "data");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path data() const { return dir_ / "data"; }

  const std::filesystem::path dir_;
};

}  // namespace app
