#pragma once
// DataFolderLock: one copy of the game at a time on a data folder. Two copies on one
// folder (two windows, a window and a headless run) would each write their own progress
// over the other's, the last writer winning; so the app takes this lock before it reads or
// writes anything there, and holds it until it exits.
//
// Contract:
// - Taking it creates the folder if missing, opens (or creates) "nanaclimb.lock" in it and
//   takes an exclusive advisory lock (flock) on it, without waiting; the holder writes its
//   process id into the file, for the message a second copy shows.
// - The lock goes with the object, and with the process however it ends (a crash or a kill
//   included: the system drops it), so a lock file left behind never blocks a launch.
// - kInUse: another process (or another DataFolderLock) holds it. kUnavailable: the lock
//   cannot be taken at all (a folder that cannot be written, a file system without locks);
//   the caller goes on, as a store that cannot write there cannot overwrite anything either.
//   Error() then says why, naming the folder.

#include <filesystem>
#include <string>

namespace platform {

class DataFolderLock {
 public:
  static constexpr const char* kFileName = "nanaclimb.lock";
  enum class State { kHeld, kInUse, kUnavailable };

  explicit DataFolderLock(const std::filesystem::path& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  State GetState() const { return state_; }
  bool Held() const { return state_ == State::kHeld; }
  // Unless held: why, with the folder (and the holder's process id when it can be read).
  const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  State state_ = State::kUnavailable;
  std::string error_;
};

}  // namespace platform
