#pragma once
// FileStore: stored settings kept in one file, "settings.json", in a folder chosen by the
// application (SDL's per-user pref path, or --data-dir). The file format is in store_file.h.
//
// Contract:
// - Opening never fails. The folder is created if missing. A settings file that cannot be
//   read or parsed is moved aside to "settings.json.corrupt-<UTC time>[-<n>]" (never over
//   an earlier one), an error line names both paths and the reason, and the store starts
//   empty, so the game runs on its defaults. A file that is only partly bad (store_file.h
//   says which problems spoil only an entry) is moved aside the same way, but its valid
//   values are kept and written back at once. Should the move itself fail, the file is left
//   in place and not overwritten until a later write manages to move it aside.
// - A read of the wrong kind that cannot convert (Store's contract) logs an error once per
//   key and copies the file as it is to a "settings.json.corrupt-..." name, so the value
//   survives the next set of that key.
// - Anything but a regular file at the temp name (a folder, say) is moved aside to
//   "settings.json.tmp.corrupt-<UTC time>" at open and before a write, so it cannot block
//   saving for good.
// - Every set rewrites the whole file before returning: write "settings.json.tmp" in the
//   same folder, fsync it, rename it over "settings.json", fsync the folder. A crash at any
//   instant leaves the previous file or the new one, never a torn one, and every set that
//   returned is in it. A temp file left by a crash is removed at open.
// - Inside a Store::Batch, sets change the values in memory only; the end of the outermost
//   batch writes them all in one such rewrite (none when the batch set nothing). A crash
//   before its rename keeps the file as it was before the batch, after it every set of it.
// - A write that fails (folder not writable, disk full, ...) keeps the values in memory and
//   is retried at the next set, which then writes everything. The first failure of a streak
//   logs an error line with the path and the reason; the first success after it logs a plain
//   line. The destructor retries once more and logs what stays unsaved.
// - A key that is not valid UTF-8 cannot be written to the file: such a set is refused with
//   an error line and changes nothing.
// - Floats come back bit for bit, NaN payloads and the sign of zero included.
// - One FileStore per folder at a time. The file store takes no lock itself: the app holds a
//   DataFolderLock (data_folder_lock.h) on the folder for its whole run, and a second copy
//   of the game reads the file with ReadValues instead of opening a FileStore on it.

#include <filesystem>
#include <set>
#include <string>

#include "platform/store/memory_store.h"
#include "platform/store/store.h"

namespace platform {

struct StoreFileParse;

class FileStore final : public Store {
 public:
  static constexpr const char* kFileName = "settings.json";
  static constexpr const char* kTempSuffix = ".tmp";
  static constexpr const char* kCorruptSuffix = ".corrupt-";
  // Larger files are treated as corrupt rather than read into memory; the game's own file
  // is a few hundred bytes.
  static constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

  explicit FileStore(std::filesystem::path folder);
  ~FileStore() override;
  FileStore(const FileStore&) = delete;
  FileStore& operator=(const FileStore&) = delete;

  void SetInt(const std::string& key, int32_t value) override;
  int32_t GetInt(const std::string& key) const override;
  void SetFloat(const std::string& key, float value) override;
  float GetFloat(const std::string& key) const override;
  bool HasKey(const std::string& key) const override { return memory_.HasKey(key); }

  // The values of the settings file in `folder` as it stands, read without changing
  // anything there (nothing moved aside, nothing written): what a copy of the game that
  // must not write starts from. A partly bad file gives its valid values, one refused whole
  // none; `error` then names the file and the problem, else it is empty.
  static StoredValues ReadValues(const std::filesystem::path& folder, std::string* error);

  const std::filesystem::path& FilePath() const { return file_; }
  // Every value as the game reads it now.
  const StoredValues& Values() const { return memory_.Values(); }
  // True while the values in memory are newer than the file (the last write failed, or a
  // batch is still open).
  bool HasUnsavedChanges() const { return unsaved_ || batched_; }

 protected:
  void BeginBatch() override { ++batch_depth_; }
  void EndBatch() override;

 private:
  // A set: kept in memory, then written now, or at the end of the open batch.
  void Changed();
  void Load();
  // Keeps the valid values of a partly bad file, moves the file aside and writes them back.
  void LoadPartly(StoreFileParse&& parsed);
  // Moves the unusable settings file aside; returns an error text, empty on success.
  std::string MoveAside(std::filesystem::path* aside);
  // Moves anything but a regular file or symlink at the temp name out of the way, and
  // removes a leftover temp file; returns an error text, empty on success.
  std::string ClearTempPath();
  // Logs (once per key) a stored value that cannot be read as `wanted` and copies the
  // file aside.
  void ReportWrongKind(const std::string& key, const StoredValue& value, const char* wanted) const;
  // Writes every value; returns an error text naming the failed step, empty on success.
  std::string WriteFile();
  // Writes and does the failure-streak logging.
  void Save();
  bool AcceptKey(const std::string& key) const;

  std::filesystem::path folder_;
  std::filesystem::path file_;
  std::filesystem::path temp_;
  MemoryStore memory_;
  bool unsaved_ = false;
  int batch_depth_ = 0;            // Batches open.
  bool batched_ = false;           // A set was made in the open batch and is not written yet.
  bool failing_ = false;           // In a streak of failed writes; its first error is logged.
  int failed_writes_ = 0;          // Failed writes in the current streak.
  bool corrupt_in_place_ = false;  // A corrupt file could not be moved aside yet.
  std::string corrupt_reason_;
  mutable std::set<std::string, std::less<>> wrong_kind_reported_;
};

}  // namespace platform
