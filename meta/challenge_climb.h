#pragma once
// A friend's challenge, climbed: opening one makes the climbs that follow its Challenge
// climb (ClimbMode: the layout drawn from the record's seed alone, in its theme) with the
// sender's ghost beside the player, until the player goes home.
//
// Contract:
// - Open() checks the record's ghost first (DecodeGhostTrack); a ghost that cannot be read
//   refuses the whole challenge, and nothing changes.
// - Climbing() is the challenge of the climb in play: null once ClimbMode is no longer
//   that Challenge climb (the home screen sets it back to Ordinary).
// - Request() is for the launches (a link, a file given or dropped): it keeps the record
//   until the next frame's input stage, where scenes::ChallengeRequests opens it, so no
//   game state changes inside a platform callback.
#include <optional>
#include <string>

#include "meta/challenge.h"

namespace platform {
class Engine;
}

namespace Challenge {

bool Open(const Record& record, platform::Engine& engine, std::string* error);
const Record* Climbing();

void Request(Record record);
std::optional<Record> TakeRequest();

// The record a friend needs to climb the run that just ended against it, in a climb with a
// fixed layout (a daily or a challenge climb: an ordinary climb's layout depends on how it
// was played, so no friend could climb the same one); none in an ordinary climb.
// `ghostBytes`: the run's path as EncodeGhostTrack made it ("" : none).
std::optional<Record> OfRun(int32_t score, float height, std::string ghostBytes);

}  // namespace Challenge
