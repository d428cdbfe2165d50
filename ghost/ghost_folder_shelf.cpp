#include "ghost/ghost_folder_shelf.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/log.h"
#include "platform/regular_file.h"
#include "platform/store/durable_write.h"

namespace {
constexpr size_t kMaxFileBytes = 1u << 20;
constexpr const char* kTempSuffix = ".tmp";

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

FolderGhostShelf::FolderGhostShelf(std::filesystem::path folder, std::function<void()> afterChange)
    : folder_(std::move(folder)), afterChange_(std::move(afterChange)) {}

bool FolderGhostShelf::IsShelfName(const std::string& name) {
  if (name.empty() || name.size() > 100 || name.front() == '.' || EndsWith(name, kTempSuffix))
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
  });
}

std::optional<std::string> FolderGhostShelf::Read(const std::string& name, std::string* error) {
  if (error) error->clear();
  const std::filesystem::path file = folder_ / name;
  if (!IsShelfName(name)) {
    if (error) *error = "not a ghost file name: " + platform::Excerpt(name);
    return std::nullopt;
  }
  std::string bytes, fault;
  switch (platform::ReadRegularFile(file.string(), kMaxFileBytes, &bytes, &fault)) {
    case platform::FileRead::kRead:
      return bytes;
    case platform::FileRead::kAbsent:
      return std::nullopt;
    case platform::FileRead::kFailed:
      break;
  }
  if (error) *error = platform::Excerpt(file.string()) + ": " + fault;
  return std::nullopt;
}

bool FolderGhostShelf::Write(const std::string& name, const std::string& bytes, std::string* error) {
  const std::filesystem::path file = folder_ / name;
  std::string fault;
  if (!IsShelfName(name)) {
    fault = "not a ghost file name: " + platform::Excerpt(name);
  } else {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path temp = file.string() + kTempSuffix;
    fault = platform::WriteAndSync(temp, bytes);
    if (fault.empty() && std::rename(temp.c_str(), file.c_str()) != 0)
      fault = "rename " + platform::Excerpt(temp.string()) + " to " +
              platform::Excerpt(file.string()) + ": " +
              std::generic_category().message(errno);
    if (!fault.empty()) {
      std::filesystem::remove(temp, ec);
    } else {
      fault = platform::SyncFolder(folder_);
      if (afterChange_) afterChange_();
    }
  }
  if (error) *error = fault;
  return fault.empty();
}

bool FolderGhostShelf::Remove(const std::string& name, std::string* error) {
  std::string fault;
  std::error_code ec;
  if (!IsShelfName(name)) {
    fault = "not a ghost file name: " + platform::Excerpt(name);
  } else if (std::filesystem::remove(folder_ / name, ec)) {
    if (afterChange_) afterChange_();
  } else if (ec) {
    fault = "remove " + platform::Excerpt((folder_ / name).string()) + ": " + ec.message();
  }
  if (error) *error = fault;
  return fault.empty();
}

std::vector<std::string> FolderGhostShelf::Names() {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (IsShelfName(name) && it->is_regular_file(ec)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}
