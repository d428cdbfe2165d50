#include "platform/store/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <system_error>

#include "platform/log.h"
#include "platform/store/store_file.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

std::string ErrnoText() {
  return std::generic_category().message(errno);
}

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
  return buf;
}

enum class ReadResult { kAbsent, kRead, kFailed };

ReadResult ReadWholeFile(const fs::path& path, size_t max_bytes, std::string* contents,
                         std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::kAbsent;
    *error = "cannot open it: " + ErrnoText();
    return ReadResult::kFailed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    *error = "cannot stat it: " + ErrnoText();
  } else if (!S_ISREG(st.st_mode)) {
    *error = "it is not a regular file";
  } else {
    // Read up to one byte past the limit, so that a file that grew since fstat is caught too.
    contents->clear();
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
        if (contents->size() > max_bytes) {
          *error = "it is larger than " + std::to_string(max_bytes) + " bytes";
        }
      }
    }
  }
  ::close(fd);
  return error->empty() ? ReadResult::kRead : ReadResult::kFailed;
}

// Each returns an error text naming the step and the path, empty on success.
std::string WriteAndSync(const fs::path& path, const std::string& bytes) {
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

std::string SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return "open folder " + folder.string() + ": " + ErrnoText();
  std::string error;
  // EINVAL: the file system cannot sync folders; the rename is then as durable as it gets.
  if (::fsync(fd) != 0 && errno != EINVAL) {
    error = "fsync folder " + folder.string() + ": " + ErrnoText();
  }
  ::close(fd);
  return error;
}

// The key with every byte outside printable ASCII shown as \xNN, for a log line.
std::string Printable(const std::string& key) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : key) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += {'\\', 'x', kHex[c >> 4], kHex[c & 0xf]};
    }
  }
  return out;
}

bool PathExists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

FileStore::FileStore(fs::path folder)
    : folder_(std::move(folder)),
      file_(folder_ / kFileName),
      temp_(folder_ / (std::string(kFileName) + kTempSuffix)) {
  Load();
}

FileStore::~FileStore() {
  if (!unsaved_) return;
  Save();
  if (unsaved_) {
    Log::Error("settings changed since the last successful save are lost: cannot write " +
               file_.string());
  }
}

void FileStore::SetInt(const std::string& key, int32_t value) {
  if (!AcceptKey(key)) return;
  memory_.SetInt(key, value);
  Save();
}

void FileStore::SetFloat(const std::string& key, float value) {
  if (!AcceptKey(key)) return;
  memory_.SetFloat(key, value);
  Save();
}

bool FileStore::AcceptKey(const std::string& key) const {
  if (IsStorableKey(key)) return true;
  Log::Error("refusing to store setting \"" + Printable(key) +
             "\": its key is not valid UTF-8; nothing stored");
  return false;
}

void FileStore::Load() {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) {
    Log::Error("cannot create settings folder " + folder_.string() + ": " + ec.message() +
               "; keeping settings in memory and retrying at the next change");
    failing_ = true;
  }

  // A temp file is only ever a write that did not reach its rename; the real file is intact.
  const fs::file_status temp_status = fs::symlink_status(temp_, ec);
  if (fs::is_regular_file(temp_status) || fs::is_symlink(temp_status)) {
    if (!fs::remove(temp_, ec) || ec) {
      Log::Error("cannot remove leftover temp file " + temp_.string() + ": " + ec.message());
    }
  }

  std::string contents;
  std::string error;
  switch (ReadWholeFile(file_, kMaxFileBytes, &contents, &error)) {
    case ReadResult::kAbsent:
      return;
    case ReadResult::kRead: {
      StoreFileParse parsed = ParseStoreFile(contents);
      if (parsed.ok) {
        memory_ = MemoryStore(std::move(parsed.values));
        return;
      }
      error = "it is corrupt: " + parsed.error;
      break;
    }
    case ReadResult::kFailed:
      error = "it is unreadable: " + error;
      break;
  }

  fs::path aside;
  const std::string move_error = MoveAside(&aside);
  if (move_error.empty()) {
    Log::Error("settings file " + file_.string() + " not used, " + error + "; moved it aside to " +
               aside.string() + "; starting on defaults");
  } else {
    corrupt_in_place_ = true;
    Log::Error("settings file " + file_.string() + " not used, " + error +
               "; cannot move it aside to " + aside.string() + ": " + move_error +
               "; starting on defaults and leaving it in place until it can be moved");
  }
}

std::string FileStore::MoveAside(fs::path* aside) {
  const std::string base = file_.string() + kCorruptSuffix + UtcStamp();
  for (int n = 1; n <= 1000; ++n) {
    *aside = n == 1 ? base : base + "-" + std::to_string(n);
    if (PathExists(*aside)) continue;
    std::error_code ec;
    fs::rename(file_, *aside, ec);
    return ec ? ec.message() : std::string();
  }
  return "no free name";
}

std::string FileStore::WriteFile() {
  if (corrupt_in_place_) {
    if (PathExists(file_)) {
      fs::path aside;
      const std::string error = MoveAside(&aside);
      if (!error.empty()) {
        return "move the corrupt " + file_.string() + " aside to " + aside.string() + ": " + error;
      }
      Log::Info("moved the corrupt settings file " + file_.string() + " aside to " +
                aside.string());
    }
    corrupt_in_place_ = false;
  }

  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) return "create folder " + folder_.string() + ": " + ec.message();

  std::string error = WriteAndSync(temp_, SerializeStoreFile(memory_.Values()));
  if (error.empty() && ::rename(temp_.c_str(), file_.c_str()) != 0) {
    error = "rename " + temp_.string() + " to " + file_.string() + ": " + ErrnoText();
  }
  if (!error.empty()) {
    ::unlink(temp_.c_str());  // Best effort; open removes it otherwise.
    return error;
  }
  return SyncFolder(folder_);
}

void FileStore::Save() {
  const std::string error = WriteFile();
  if (error.empty()) {
    if (failing_) {
      Log::Info("settings saved to " + file_.string() + " again" +
                (failed_writes_ == 0 ? std::string()
                 : failed_writes_ == 1
                     ? std::string(" after 1 failed write")
                     : " after " + std::to_string(failed_writes_) + " failed writes"));
    }
    failing_ = false;
    failed_writes_ = 0;
    unsaved_ = false;
    return;
  }
  unsaved_ = true;
  ++failed_writes_;
  if (!failing_) {
    Log::Error("cannot save settings to " + file_.string() + ": " + error +
               "; keeping them in memory and retrying at the next change");
    failing_ = true;
  }
}

}  // namespace platform
