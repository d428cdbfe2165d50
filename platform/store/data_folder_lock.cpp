#include "platform/store/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;
namespace {

std::string ErrnoText(int error) {
  return std::generic_category().message(error);
}

// The process id the holder wrote, or 0 when there is none to read.
long HolderPid(int fd) {
  char buf[32] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return 0;
  char* end = nullptr;
  const long pid = std::strtol(buf, &end, 10);
  return end != buf && pid > 0 ? pid : 0;
}

}  // namespace

DataFolderLock::DataFolderLock(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path path = folder / kFileName;
  // O_NOFOLLOW: a link planted at the name must not make us create or truncate elsewhere.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd_ < 0) {
    error_ = "cannot open the lock file " + path.string() + ": " + ErrnoText(errno);
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      state_ = State::kInUse;
      const long pid = HolderPid(fd_);
      error_ = "the data folder " + folder.string() + " is in use by another copy of Nana Climb" +
               (pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string());
    } else {
      error_ = "cannot lock " + path.string() + ": " + ErrnoText(error);
    }
    ::close(fd_);
    fd_ = -1;
    return;
  }
  state_ = State::kHeld;
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Only for the other copy's message: a failure here changes nothing.
  if (::ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd_, pid.data(), pid.size(), 0);
  }
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // Closing the only descriptor releases the lock.
}

}  // namespace platform
