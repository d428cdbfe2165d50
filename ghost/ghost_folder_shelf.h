#pragma once
// The shelf of kept ghost tracks as files in a folder (the game's data folder on the
// desktop; the browser's save folder, copied to lasting storage after each change).
//
// Each name is one file of that name in the folder; only names of letters, digits, '-',
// '_' and '.' (not starting with '.') are taken, so no name leaves the folder. A write goes
// to "<name>.tmp", is synced, renamed over the file and the folder synced: a crash leaves
// the old file or the new one, never half of one. Only regular files are read, at most
// 1 MiB (a kept track is a few kilobytes).
#include <filesystem>
#include <functional>

#include "ghost/ghost_source.h"

class FolderGhostShelf final : public GhostShelf {
 public:
  // `afterChange`, when given, runs after every write or removal that changed the folder.
  explicit FolderGhostShelf(std::filesystem::path folder, std::function<void()> afterChange = {});

  std::optional<std::string> Read(const std::string& name, std::string* error) override;
  bool Write(const std::string& name, const std::string& bytes, std::string* error) override;
  bool Remove(const std::string& name, std::string* error) override;
  // The names of the folder's files that a shelf would take (temporaries left out).
  std::vector<std::string> Names() override;

  static bool IsShelfName(const std::string& name);

 private:
  std::filesystem::path folder_;
  std::function<void()> afterChange_;
};
