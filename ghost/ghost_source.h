#pragma once
// Where the ghost of a run comes from: a track given for a challenge, or one kept on the
// shelf (the player's best in a theme, the day's best in a daily climb).
//
// The shelf is where kept tracks are stored, one set of bytes per name. A launch installs
// one (the desktop and the browser: files in the data folder, each written whole or not at
// all); tests install a MemoryGhostShelf. With none installed nothing is kept and no kept
// track is shown.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ghost/ghost_track.h"

class GhostShelf {
 public:
  virtual ~GhostShelf() = default;
  // The bytes kept under `name`; nullopt with `error` empty when there are none, with
  // `error` saying why when they cannot be read.
  virtual std::optional<std::string> Read(const std::string& name, std::string* error) = 0;
  // Keeps `bytes` under `name`, replacing what was there only once they are all kept.
  // False with `error` naming what failed; the old bytes are then still there.
  virtual bool Write(const std::string& name, const std::string& bytes, std::string* error) = 0;
  // Forgets `name` (nothing when there is none). False with `error` when it cannot.
  virtual bool Remove(const std::string& name, std::string* error) = 0;
  // The names kept, in name order.
  virtual std::vector<std::string> Names() = 0;

  // The installed shelf, or null. The caller keeps it alive while installed.
  static GhostShelf* Current();
  static void Install(GhostShelf* shelf);
};

// A shelf in memory, for tests.
class MemoryGhostShelf : public GhostShelf {
 public:
  std::optional<std::string> Read(const std::string& name, std::string* error) override;
  bool Write(const std::string& name, const std::string& bytes, std::string* error) override;
  bool Remove(const std::string& name, std::string* error) override;
  std::vector<std::string> Names() override;
  std::map<std::string, std::string> kept;
};

namespace Ghost {

// The shelf's names: the best run of a theme ("best-Hospital.ncghost"), the best daily
// climb of a UTC day ("daily-20822.ncghost").
std::string BestTrackName(std::string_view theme);
std::string DailyTrackName(int64_t day);

// The track kept under `name`: nullopt when there is none or it cannot be used (`error`
// then says why, naming the file: unreadable, damaged, another format, another theme).
std::optional<GhostTrack> ReadKept(GhostShelf& shelf, const std::string& name,
                                   std::string* error);

// Keeps `track` under `name` when none is kept there or its score beats the kept one's.
// Nothing is lost: bytes kept there that cannot be read are first kept aside under
// "<name>.unreadable". True when `track` was kept; false with `error` empty when the kept
// one is as good or better, with `error` set when the shelf failed.
bool KeepIfBetter(GhostShelf& shelf, const std::string& name, const GhostTrack& track,
                  std::string* error);

// The track a Challenge climb shows beside the player instead of a kept best (the
// challenger's run); nullopt: none. Process-wide; kept until set again.
void SetChallengeTrack(std::optional<GhostTrack> track);
const std::optional<GhostTrack>& ChallengeTrack();

}  // namespace Ghost
