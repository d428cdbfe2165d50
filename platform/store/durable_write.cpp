#include "platform/store/durable_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform {
namespace {

std::string ErrnoText() { return std::generic_category().message(errno); }

}  // namespace

std::string WriteAndSync(const std::filesystem::path& path, const std::string& bytes) {
  // O_NOFOLLOW: a symlink planted at the temp name must not redirect the write elsewhere.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return "create " + path.string() + ": " + ErrnoText();
  std::string error;
  size_t done = 0;
  while (error.empty() && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "write " + path.string() + ": " + ErrnoText();
    } else {
      done += static_cast<size_t>(n);
    }
  }
  if (error.empty() && ::fsync(fd) != 0) error = "fsync " + path.string() + ": " + ErrnoText();
  // close() can report a delayed write error, so it counts too.
  if (::close(fd) != 0 && error.empty()) error = "close " + path.string() + ": " + ErrnoText();
  return error;
}

std::string SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return "open folder " + folder.string() + ": " + ErrnoText();
  std::string error;
  if (::fsync(fd) != 0 && errno != EINVAL) {
    error = "fsync folder " + folder.string() + ": " + ErrnoText();
  }
  ::close(fd);
  return error;
}

}  // namespace platform
