#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform {
namespace {

std::string ErrnoText() {
  return std::generic_category().message(errno);
}

// Empty for a regular file, else what it is.
std::string NotRegular(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return {};
  const char* kind = S_ISDIR(st.st_mode)    ? "a folder"
                     : S_ISFIFO(st.st_mode) ? "a FIFO"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                     : S_ISCHR(st.st_mode)  ? "a character device"
                     : S_ISBLK(st.st_mode)  ? "a block device"
                                            : "something else";
  return std::string("it is ") + kind + ", not a regular file";
}

// The open file descriptor, or -1 with `*absent` or `error` set.
int OpenForReading(const std::string& path, bool* absent, std::string* error) {
  *absent = false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      *absent = true;
    } else {
      *error = "cannot look at it: " + ErrnoText();
    }
    return -1;
  }
  if (std::string kind = NotRegular(st); !kind.empty()) {
    *error = std::move(kind);
    return -1;
  }
  // O_NONBLOCK: should a FIFO take the file's place after the look, opening it does not
  // wait for a writer; fstat then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      *absent = true;
    } else {
      *error = "cannot open it: " + ErrnoText();
    }
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    *error = "cannot look at it: " + ErrnoText();
  } else {
    *error = NotRegular(st);
  }
  if (error->empty()) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::string* contents,
                         std::string* error) {
  error->clear();
  contents->clear();
  bool absent = false;
  const int fd = OpenForReading(path, &absent, error);
  if (fd < 0) return absent ? FileRead::kAbsent : FileRead::kFailed;
  // Reads up to one byte past the limit, so that a file that grew since it was looked at
  // is caught too.
  char buf[8192];
  while (error->empty()) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = "cannot read it: " + ErrnoText();
    } else if (n == 0) {
      break;
    } else {
      contents->append(buf, static_cast<size_t>(n));
      if (contents->size() > maxBytes) {
        *error = "it is larger than " + std::to_string(maxBytes) + " bytes";
      }
    }
  }
  ::close(fd);
  if (!error->empty()) contents->clear();
  return error->empty() ? FileRead::kRead : FileRead::kFailed;
}

std::FILE* OpenRegularFile(const std::string& path, std::string* error) {
  error->clear();
  bool absent = false;
  const int fd = OpenForReading(path, &absent, error);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    *error = "cannot open it: " + ErrnoText();
    ::close(fd);
  }
  return file;
}

}  // namespace platform
