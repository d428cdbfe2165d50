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

namespace Ghost {

std::string BestTrackName(std::string_view theme) {
  return "best-" + std::string(theme) + ".ncghost";
}

std::string DailyTrackName(int64_t day) { return "daily-" + std::to_string(day) + ".ncghost"; }

std::optional<GhostTrack> ReadKept(GhostShelf& shelf, const std::string& name, std::string* error) {
  std::string fault;
  std::optional<std::string> bytes = shelf.Read(name, &fault);
  if (!bytes) {
    if (error) *error = fault;
    return std::nullopt;
  }
  std::optional<GhostTrack> track = DecodeGhostTrack(*bytes, &fault);
  if (!track && error) *error = "ghost " + name + ": " + fault;
  if (track && error) error->clear();
  return track;
}

bool KeepIfBetter(GhostShelf& shelf, const std::string& name, const GhostTrack& track,
                  std::string* error) {
  if (error) error->clear();
  std::string fault;
  std::optional<std::string> bytes = shelf.Read(name, &fault);
  if (bytes) {
    if (std::optional<GhostTrack> kept = DecodeGhostTrack(*bytes, &fault)) {
      if (kept->score >= track.score) return false;
    } else if (!shelf.Write(name + ".unreadable", *bytes, &fault)) {
      // What cannot be set aside is not overwritten either.
      if (error) *error = fault;
      return false;
    }
  } else if (!fault.empty()) {
    // Unreadable in place (not a regular file, say): left as it is.
    if (error) *error = fault;
    return false;
  }
  if (!shelf.Write(name, EncodeGhostTrack(track), &fault)) {
    if (error) *error = fault;
    return false;
  }
  return true;
}

}  // namespace Ghost
