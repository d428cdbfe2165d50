// A writer killed with SIGKILL at random instants, many times over: after every kill the
// settings file must parse and hold every value whose set had returned.
//
// The writer is this test binary itself, re-executed with a gtest filter that runs only the
// disabled writer test below, and with two environment variables that it needs to run at all.
// Each returned set is acknowledged on a pipe before the next one starts.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "platform/log.h"
#include "platform/sanitizer.h"
#include "platform/store/file_store.h"
#include "platform/store/store_file.h"
#include "test_dir.h"

extern char** environ;

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDirEnv = "NC_STORE_CRASH_DIR";
constexpr const char* kAckFdEnv = "NC_STORE_CRASH_ACK_FD";
// The writer's end of the pipe, at a number no other open file of the child uses.
constexpr int kAckFd = 100;
constexpr int kSlots = 50;

// One acknowledged set: slot -1 is key "k", slot j is key "n<j>".
struct Ack {
  int32_t slot;
  int32_t value;
};

std::string SlotKey(int32_t slot) {
  return slot < 0 ? "k" : "n" + std::to_string(slot);
}

void SendAck(int fd, int32_t slot, int32_t value) {
  const Ack ack{slot, value};
  // Smaller than PIPE_BUF, so the record is written whole or not at all.
  if (::write(fd, &ack, sizeof ack) != sizeof ack) std::_Exit(3);
}

// What the crash test hands its child: the store's folder and the pipe for the acks.
struct ChildSetting {
  fs::path dir;
  int ackFd;
};
std::optional<ChildSetting> ChildSettingFromEnvironment() {
  const char* dir = std::getenv(kDirEnv);
  const char* fd_text = std::getenv(kAckFdEnv);
  if (dir == nullptr || fd_text == nullptr) return std::nullopt;
  return ChildSetting{fs::path(dir), std::atoi(fd_text)};
}

// Runs only inside the child started by the crash test; it never returns on its own there
// before being killed, except after a bound that keeps an orphan from running for long.
TEST(StoreCrashWriter, DISABLED_WriteUntilKilled) {
  const std::optional<ChildSetting> child = ChildSettingFromEnvironment();
  if (!child) GTEST_SKIP() << "runs only as the crash test's child";
  Log::SetQuiet(true);
  const int fd = child->ackFd;
  FileStore store{child->dir};
  const int32_t first = store.GetInt("k") + 1;
  for (int32_t i = first; i < first + 100000; ++i) {
    store.SetInt("k", i);
    SendAck(fd, -1, i);
    store.SetInt(SlotKey(i % kSlots), i);
    SendAck(fd, i % kSlots, i);
  }
}

// Purchases, one batch each: the coins pay one, the count of items bought goes up by one
// and the item in use is the newest, so coins + bought stays kPurchaseStart in every file
// that a kill can leave. Each finished purchase is acknowledged with its count (slot -2).
constexpr int32_t kPurchaseStart = 1000000;

TEST(StoreCrashWriter, DISABLED_BuyUntilKilled) {
  const std::optional<ChildSetting> child = ChildSettingFromEnvironment();
  if (!child) GTEST_SKIP() << "runs only as the crash test's child";
  Log::SetQuiet(true);
  const int fd = child->ackFd;
  FileStore store{child->dir};
  if (!store.HasKey("coins")) store.SetInt("coins", kPurchaseStart);
  for (int i = 0; i < 100000; ++i) {
    {
      Store::Batch purchase(store);
      store.SetInt("coins", store.GetInt("coins") - 1);
      store.SetInt("bought", store.GetInt("bought") + 1);
      store.SetInt("active", store.GetInt("bought"));
    }
    SendAck(fd, -2, store.GetInt("bought"));
  }
}

class WriterProcess {
 public:
  explicit WriterProcess(const fs::path& dir,
                         const char* writer = "StoreCrashWriter.DISABLED_WriteUntilKilled") {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    // Everything the child needs is made before fork, so that between fork and exec it
    // only makes system calls.
    std::vector<std::string> env_text = {std::string(kDirEnv) + "=" + dir.string(),
                                         std::string(kAckFdEnv) + "=" + std::to_string(kAckFd)};
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    std::string filter = std::string("--gtest_filter=") + writer;
    std::string also = "--gtest_also_run_disabled_tests";
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), filter.data(), also.data(), nullptr};
    const int parent = ::getpid();

    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(4);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      ::dup2(fds[1], kAckFd);  // dup2 clears O_CLOEXEC on the copy.
      ::execve(self.c_str(), argv, env.data());
      ::_exit(5);
    }
    ::close(fds[1]);
    read_fd_ = fds[0];
  }

  ~WriterProcess() {
    Kill();
    if (read_fd_ >= 0) ::close(read_fd_);
  }

  // Reads the next acknowledgement; false at end of stream or when none came in time.
  bool Next(Ack* ack, std::chrono::milliseconds timeout) {
    size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(ack);
    while (got < sizeof *ack) {
      pollfd p{read_fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
      const ssize_t n = ::read(read_fd_, bytes + got, sizeof *ack - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      got += static_cast<size_t>(n);
    }
    return true;
  }

  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int read_fd_ = -1;
};

#if NC_ADDRESS_SANITIZER
constexpr int kKills = 60;  // Each start of a sanitized child costs far more.
#else
constexpr int kKills = 200;
#endif

TEST(FileStoreCrashTest, KilledWriterKeepsEveryAcknowledgedSet) {
  testing::TestDir dir;
  const fs::path file = dir.path() / FileStore::kFileName;
  const fs::path temp = file.string() + FileStore::kTempSuffix;
  std::mt19937 rng(20240611);
  std::map<std::string, int32_t> acked;  // Latest acknowledged value per key, over all runs.
  int kills_with_temp_left = 0;
  int total_acks = 0;

  for (int run = 0; run < kKills; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    WriterProcess writer(dir.path());
    Ack ack{};
    auto record = [&] {
      acked[SlotKey(ack.slot)] = ack.value;
      ++total_acks;
    };
    // The first acknowledgement shows the writer past its start; kill it after a few more
    // sets and a random part of one.
    ASSERT_TRUE(writer.Next(&ack, std::chrono::seconds(30))) << "the writer never started";
    record();
    const int more = static_cast<int>(rng() % 8);
    for (int i = 0; i < more && writer.Next(&ack, std::chrono::seconds(10)); ++i) record();
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 2000));
    writer.Kill();
    // Acknowledgements still in the pipe were sent before the kill.
    while (writer.Next(&ack, std::chrono::milliseconds(0))) record();
    if (fs::exists(temp)) ++kills_with_temp_left;

    const StoreFileParse parsed = ParseStoreFile(testing::ReadText(file));
    ASSERT_TRUE(parsed.ok) << parsed.error;
    auto value_of = [&](const std::string& key) {
      auto it = parsed.values.find(key);
      return it == parsed.values.end() ? INT32_MIN : std::get<int32_t>(it->second);
    };
    for (const auto& [key, value] : acked) {
      ASSERT_GE(value_of(key), value) << key << " lost an acknowledged set";
    }
    // At most the one set in flight at the kill is newer than its acknowledgement.
    ASSERT_LE(value_of("k"), acked["k"] + 1);
    for (const auto& [key, value] : parsed.values) {
      ASSERT_LE(std::get<int32_t>(value), value_of("k")) << key << " is newer than k";
    }
  }

  FileStore reopened(dir.path());
  EXPECT_GE(reopened.GetInt("k"), acked["k"]);
  EXPECT_FALSE(fs::exists(temp));
  std::printf("%d kills, %d acknowledged sets, %d kills left a temp file behind\n", kKills,
              total_acks, kills_with_temp_left);
}

// A purchase is one batch of three sets: killed at random instants, the file always holds
// all three or none of each purchase, and every acknowledged purchase.
TEST(FileStoreCrashTest, KilledBuyerNeverPaysWithoutTheItem) {
  testing::TestDir dir;
  const fs::path file = dir.path() / FileStore::kFileName;
  std::mt19937 rng(20270104);
  int32_t acked = 0;
  for (int run = 0; run < kKills / 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    WriterProcess buyer(dir.path(), "StoreCrashWriter.DISABLED_BuyUntilKilled");
    Ack ack{};
    ASSERT_TRUE(buyer.Next(&ack, std::chrono::seconds(30))) << "the buyer never started";
    acked = ack.value;
    const int more = static_cast<int>(rng() % 8);
    for (int i = 0; i < more && buyer.Next(&ack, std::chrono::seconds(10)); ++i) acked = ack.value;
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 2000));
    buyer.Kill();
    while (buyer.Next(&ack, std::chrono::milliseconds(0))) acked = ack.value;

    const StoreFileParse parsed = ParseStoreFile(testing::ReadText(file));
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const MemoryStore kept(parsed.values);
    const int32_t bought = kept.GetInt("bought");
    ASSERT_EQ(kept.GetInt("coins") + bought, kPurchaseStart) << "coins paid without the item";
    ASSERT_EQ(kept.GetInt("active"), bought);
    ASSERT_GE(bought, acked) << "an acknowledged purchase was lost";
    ASSERT_LE(bought, acked + 1);
  }
}

}  // namespace
}  // namespace platform
