#include "app/challenge_file.h"

#include <ctime>
#include <system_error>

#include "platform/log.h"
#include "platform/regular_file.h"
#include "platform/store/durable_write.h"

namespace app {

std::optional<Challenge::Record> ReadChallengeFile(const std::filesystem::path& path,
                                                   std::string* error) {
  const std::string shown = platform::Excerpt(path.string());
  std::string contents, why;
  switch (platform::ReadRegularFile(path.string(), kMaxChallengeFileBytes, &contents, &why)) {
    case platform::FileRead::kAbsent:
      if (error) *error = shown + ": no such file";
      return std::nullopt;
    case platform::FileRead::kFailed:
      if (error) *error = shown + ": " + why;
      return std::nullopt;
    case platform::FileRead::kRead:
      break;
  }
  if (contents.starts_with("NCREPLAY")) {
    if (error) *error = shown + ": a kept run, not a challenge (--replay plays it)";
    return std::nullopt;
  }
  std::optional<Challenge::Record> record = Challenge::ReadText(contents, &why);
  if (!record && error) *error = shown + ": " + why;
  return record;
}

std::string FileSharing::Share(const std::string& text, const std::string& title) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M", &local);
  std::error_code ec;
  std::filesystem::path file;
  for (int n = 1; n < 100; ++n) {
    std::string name = "challenge-";
    name += stamp;
    if (n > 1) name += '-' + std::to_string(n);
    name += Challenge::kFileExtension;
    file = folder_ / name;
    if (!std::filesystem::exists(file, ec) && !ec) break;
    file.clear();
  }
  if (file.empty()) {
    platform::Log::Error("no free challenge file name in " + folder_.string());
    return "The challenge could not be saved";
  }
  // Written under a temporary name and renamed: a friend never gets half a file.
  const std::filesystem::path temp = file.string() + ".tmp";
  std::string fault = platform::WriteAndSync(temp, text + "\n");
  if (fault.empty()) {
    std::filesystem::rename(temp, file, ec);
    if (ec) fault = "cannot rename " + temp.string() + " to " + file.string() + ": " + ec.message();
  }
  if (fault.empty()) fault = platform::SyncFolder(folder_);
  if (!fault.empty()) {
    std::filesystem::remove(temp, ec);
    platform::Log::Error("the challenge was not saved: " + fault);
    return "The challenge could not be saved";
  }
  last_ = file;
  platform::Log::Info("challenge saved (" + platform::Excerpt(title) + "): " + file.string());
  return "Challenge saved as " + file.filename().string() + " in " + folder_.string();
}

}  // namespace app
