#pragma once
// The desktop's challenge files (meta/challenge.h): sending writes the record's text form
// as a file in the data folder, and a file given with --challenge or dropped on the window
// is read back whole, or refused with the file and the fault named.
#include <filesystem>
#include <optional>
#include <string>

#include "meta/challenge.h"
#include "platform/share.h"

namespace app {

// A challenge file holds one record's text form and a newline; more than this is no
// challenge.
inline constexpr size_t kMaxChallengeFileBytes = Challenge::kMaxTextBytes + 64;

// The record in `path`; none, with "<path>: <fault>" in `error`, when the file is missing,
// is no regular file, or holds anything but one whole challenge of this version.
std::optional<Challenge::Record> ReadChallengeFile(const std::filesystem::path& path,
                                                   std::string* error);

// Sharing by file: each challenge becomes "challenge-<local date>-<time>.ncchallenge" in
// the data folder (a second one in the same minute gets "-2", "-3" ...), written whole
// (a temp file, synced, renamed); the line for the screen names the file and its folder.
class FileSharing final : public platform::Sharing {
 public:
  explicit FileSharing(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::string Share(const std::string& text, const std::string& title) override;
  // The file the last Share wrote (empty before one did).
  const std::filesystem::path& LastFile() const { return last_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path last_;
};

}  // namespace app
