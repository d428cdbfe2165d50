#include "platform/store/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <ctime>
#include <system_error>

#include "platform/log.h"
#include "platform/regular_file.h"
#include "platform/store/durable_write.h"
#include "platform/store/store_file.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

std::string ErrnoText() {
  return std::generic_category().message(errno);
}

// The stamp is 16 characters long, so it fits the buffer. It resolves only whole seconds, which is
// why FreeAsideName may have to add a number.
std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
  return buf;
}

// The key as it may appear in a log line, unambiguously.
std::string Printable(const std::string& key) { return EscapeBytes(key, /*escapeBackslash=*/true); }

// The link itself is examined, not its target, so a dangling symlink still counts as taken.
bool PathExists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// "<path>.corrupt-<UTC time>[-<n>]" that is not taken yet; empty when none is free.
fs::path FreeAsideName(const fs::path& path) {
  const std::string base = path.string() + FileStore::kCorruptSuffix + UtcStamp();
  // The first try has no number, then come "-2" to "-1000", all with the one stamp taken above.
  for (int n = 1; n <= 1000; ++n) {
    fs::path aside = n == 1 ? base : base + "-" + std::to_string(n);
    if (!PathExists(aside)) return aside;
  }
  return {};
}

// to_chars gives the shortest text that reads back as the same float, so 0.1f is shown as "0.1",
// whatever the locale.
std::string FloatText(float value) {
  char buf[32];
  const auto written = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, written.ptr);
}

}  // namespace

StoredValues FileStore::ReadValues(const fs::path& folder, std::string* error) {
  const fs::path file = folder / kFileName;
  std::string contents;
  switch (ReadRegularFile(file.string(), kMaxFileBytes, &contents, error)) {
    case FileRead::kAbsent:
      return {};
    case FileRead::kFailed:
      *error = "settings file " + file.string() + " not used, it is unreadable: " + *error;
      return {};
    case FileRead::kRead:
      break;
  }
  StoreFileParse parsed = ParseStoreFile(contents);
  if (!parsed.ok) {
    *error = "settings file " + file.string() +
             (parsed.values.empty() ? " not used, it is corrupt: " : " is partly corrupt: ") +
             parsed.error;
  }
  return std::move(parsed.values);
}

// folder_ is declared before file_ and temp_, which are built from it. Both sit in the same folder
// because a rename is atomic only within one file system.
FileStore::FileStore(fs::path folder)
    : folder_(std::move(folder)),
      file_(folder_ / kFileName),
      temp_(folder_ / (std::string(kFileName) + kTempSuffix)) {
  Load();
}

FileStore::~FileStore() {
  if (!unsaved_ && !batched_) return;
  Save();
  if (unsaved_) {
    Log::Error("settings changed since the last successful save are lost: cannot write " +
               file_.string());
  }
}

void FileStore::SetInt(const std::string& key, int32_t value) {
  if (!AcceptKey(key)) return;
  memory_.SetInt(key, value);
  Changed();
}

void FileStore::SetFloat(const std::string& key, float value) {
  if (!AcceptKey(key)) return;
  memory_.SetFloat(key, value);
  Changed();
}

void FileStore::Changed() {
  if (batch_depth_ > 0) {
    batched_ = true;
    return;
  }
  Save();
}

void FileStore::EndBatch() {
  if (batch_depth_ == 0 || --batch_depth_ > 0 || !batched_) return;
  batched_ = false;
  Save();
}

// Since a save writes out the whole of memory_, a key the file cannot hold has to be stopped
// before it gets in there.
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
  if (const std::string temp_error = ClearTempPath(); !temp_error.empty()) Log::Error(temp_error);

  std::string contents;
  std::string error;
  // Only a regular file is read: a FIFO or device named settings.json is refused, not
  // waited on.
  switch (ReadRegularFile(file_.string(), kMaxFileBytes, &contents, &error)) {
    case FileRead::kAbsent:
      return;
    case FileRead::kRead: {
      StoreFileParse parsed = ParseStoreFile(contents);
      if (parsed.ok) {
        memory_ = MemoryStore(std::move(parsed.values));
        return;
      }
      if (!parsed.values.empty()) {
        LoadPartly(std::move(parsed));
        return;
      }
      error = "it is corrupt: " + parsed.error;
      break;
    }
    case FileRead::kFailed:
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

void FileStore::LoadPartly(StoreFileParse&& parsed) {
  // Counted before the values are moved out; parsed.error stays usable because only the values are
  // moved.
  const size_t kept = parsed.values.size();
  memory_ = MemoryStore(std::move(parsed.values));
  fs::path aside;
  const std::string move_error = MoveAside(&aside);
  const std::string what = "settings file " + file_.string() + " is partly corrupt: " +
                           parsed.error + "; kept its " + std::to_string(kept) + " valid value" +
                           (kept == 1 ? "" : "s");
  if (!move_error.empty()) {
    corrupt_in_place_ = true;
    Log::Error(what + "; cannot move the original aside to " + aside.string() + ": " +
               move_error + "; leaving it in place until it can be moved");
    // Nothing is written back here. The corrupt file still holds the valid values, and the next
    // save retries the move.
    return;
  }
  Log::Error(what + "; moved the original aside to " + aside.string());
  // The valid values go back to disk now: with the original aside and no file in its
  // place, a launch that changes nothing would otherwise start from nothing next time.
  Save();
}

std::string FileStore::ClearTempPath() {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(temp_, ec);
  if (!fs::exists(status)) return {};
  // Removing a symlink deletes just the link and leaves its target alone.
  if (fs::is_regular_file(status) || fs::is_symlink(status)) {
    if (!fs::remove(temp_, ec) || ec) {
      return "cannot remove leftover temp file " + temp_.string() + ": " + ec.message();
    }
    return {};
  }
  // Not ours to delete (a folder may hold someone's files): moved out of the way instead.
  const fs::path aside = FreeAsideName(temp_);
  if (aside.empty()) return "cannot move " + temp_.string() + " (not a regular file) aside: no free name";
  fs::rename(temp_, aside, ec);
  if (ec) {
    return "cannot move " + temp_.string() + " (not a regular file) aside to " + aside.string() +
           ": " + ec.message();
  }
  Log::Error(temp_.string() + " was not a regular file and blocked saving; moved it aside to " +
             aside.string());
  return {};
}

int32_t FileStore::GetInt(const std::string& key) const {
  const StoredValue* v = memory_.Find(key);
  if (!v) return 0;
  // A stored float is also accepted when ExactInt can convert it; otherwise the mismatch is
  // reported and the caller gets 0, as for a missing key.
  if (const std::optional<int32_t> i = ExactInt(*v)) return *i;
  ReportWrongKind(key, *v, "a 32-bit integer");
  return 0;
}

float FileStore::GetFloat(const std::string& key) const {
  const StoredValue* v = memory_.Find(key);
  if (!v) return 0.0f;
  if (const std::optional<float> f = ExactFloat(*v)) return *f;
  ReportWrongKind(key, *v, "a float");
  return 0.0f;
}

void FileStore::ReportWrongKind(const std::string& key, const StoredValue& value,
                                const char* wanted) const {
  if (!wrong_kind_reported_.insert(key).second) return;
  const std::string shown = std::holds_alternative<int32_t>(value)
                                ? "the integer " + std::to_string(std::get<int32_t>(value))
                                : "the float " + FloatText(std::get<float>(value));
  std::string line = "setting \"" + Printable(key) + "\" holds " + shown + ", which is not " +
                     wanted + "; reading it as 0";
  std::string contents;
  std::string error;
  fs::path aside;
  if (ReadRegularFile(file_.string(), kMaxFileBytes, &contents, &error) == FileRead::kRead) {
    aside = FreeAsideName(file_);
    error = aside.empty() ? "no free name" : WriteAndSync(aside, contents);
  }
  if (!aside.empty() && error.empty()) {
    line += "; the settings file as it was is kept in " + aside.string();
  } else if (!error.empty()) {
    line += "; cannot keep a copy of the settings file: " + error;
  }
  Log::Error(line);
}

// The chosen name is handed back even when the rename fails, so callers can name it in their
// message.
std::string FileStore::MoveAside(fs::path* aside) {
  *aside = FreeAsideName(file_);
  if (aside->empty()) return "no free name";
  std::error_code ec;
  fs::rename(file_, *aside, ec);
  return ec ? ec.message() : std::string();
}

std::string FileStore::WriteFile() {
  if (corrupt_in_place_) {
    // If the corrupt file has disappeared in the meantime, there is nothing left to preserve and
    // the flag is simply cleared.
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
  // Repeated at each write, as the folder may have been missing at open or removed since.
  fs::create_directories(folder_, ec);
  if (ec) return "create folder " + folder_.string() + ": " + ec.message();
  if (std::string error = ClearTempPath(); !error.empty()) return error;

  std::string error = WriteAndSync(temp_, SerializeStoreFile(memory_.Values()));
  // The rename swaps the complete new file in as one step, so a reader finds either the old
  // contents or the new.
  if (error.empty() && ::rename(temp_.c_str(), file_.c_str()) != 0) {
    error = "rename " + temp_.string() + " to " + file_.string() + ": " + ErrnoText();
  }
  if (!error.empty()) {
    ::unlink(temp_.c_str());  // Best effort; open removes it otherwise.
    return error;
  }
  // A failure here counts as a failed save although the new file is already in place: its name may
  // not be durable yet, so the values stay marked unsaved.
  return SyncFolder(folder_);
}

void FileStore::Save() {
  const std::string error = WriteFile();
  if (error.empty()) {
    if (failing_) {
      // After two failed writes the line ends in "again after 2 failed writes". The count is 0
      // when only creating the folder in Load had failed.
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
  // Only the first failure of a streak is logged; later ones just raise the count that the
  // recovery line reports.
  if (!failing_) {
    Log::Error("cannot save settings to " + file_.string() + ": " + error +
               "; keeping them in memory and retrying at the next change");
    failing_ = true;
  }
}

}  // namespace platform
