#include "meta/challenge_climb.h"

#include "core/game_types.h"
#include "ghost/ghost_source.h"
#include "ghost/ghost_track.h"
#include "meta/climb_mode.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace Challenge {

namespace {

std::optional<Record>& Opened() {
  static std::optional<Record> opened;
  return opened;
}

std::optional<Record>& Requested() {
  static std::optional<Record> requested;
  return requested;
}

}  // namespace

bool Open(const Record& record, platform::Engine& engine, std::string* error) {
  std::optional<GhostTrack> ghost;
  if (!record.ghost.empty()) {
    std::string why;
    ghost = DecodeGhostTrack(record.ghost, &why);
    if (!ghost) {
      if (error) *error = "the challenge's ghost cannot be read: " + why;
      return false;
    }
  }
  ClimbMode& mode = ClimbMode::Current();
  mode = ClimbMode{};
  mode.kind = ClimbKind::Challenge;
  mode.seed = record.seed;
  mode.theme = record.theme;
  Ghost::SetChallengeTrack(std::move(ghost));
  Opened() = record;
  platform::Log::Info("challenge opened: seed " + std::to_string(record.seed) + ", theme " +
                      record.theme + ", to beat " + std::to_string(record.score));
  engine.LoadScene(std::string(NameOf(SceneName::Game)));
  return true;
}

const Record* Climbing() {
  const ClimbMode& mode = ClimbMode::Current();
  const std::optional<Record>& opened = Opened();
  if (!opened || mode.kind != ClimbKind::Challenge || mode.seed != opened->seed ||
      mode.theme != opened->theme)
    return nullptr;
  return &*opened;
}

void Request(Record record) {
  Requested() = std::move(record);
}

std::optional<Record> TakeRequest() {
  std::optional<Record> r = std::move(Requested());
  Requested().reset();
  return r;
}

std::optional<Record> OfRun(int32_t score, float height, std::string ghostBytes) {
  const ClimbMode& mode = ClimbMode::Current();
  if (!mode.FixedLayout()) return std::nullopt;
  Record r;
  r.seed = mode.seed;
  r.theme = mode.theme;
  r.score = score;
  r.height = height;
  r.ghost = std::move(ghostBytes);
  return r;
}

}  // namespace Challenge
