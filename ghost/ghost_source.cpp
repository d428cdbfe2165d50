#include "ghost/ghost_source.h"

namespace {
GhostShelf* g_shelf = nullptr;
std::optional<GhostTrack>& ChallengeSlot() {
  static std::optional<GhostTrack> track;
  return track;
}
}  // namespace

GhostShelf* GhostShelf::Current() { return g_shelf; }
void GhostShelf::Install(GhostShelf* shelf) { g_shelf = shelf; }

std::optional<std::string> MemoryGhostShelf::Read(const std::string& name, std::string* error) {
  if (error) error->clear();
  auto it = kept.find(name);
  if (it == kept.end()) return std::nullopt;
  return it->second;
}

bool MemoryGhostShelf::Write(const std::string& name, const std::string& bytes, std::string*) {
  kept[name] = bytes;
  return true;
}

bool MemoryGhostShelf::Remove(const std::string& name, std::string*) {
  kept.erase(name);
  return true;
}

std::vector<std::string> MemoryGhostShelf::Names() {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : kept) names.push_back(name);
  return names;
}

namespace Ghost {
void SetChallengeTrack(std::optional<GhostTrack> track) { ChallengeSlot() = std::move(track); }
const std::optional<GhostTrack>& ChallengeTrack() { return ChallengeSlot(); }
}  // namespace Ghost
