#include "scenes/challenge_requests.h"

#include "meta/challenge_climb.h"
#include "platform/log.h"

namespace scenes {

ChallengeRequests::ChallengeRequests(platform::Engine& engine) : engine_(engine) {
  engine_.AddFrameListener(this);
}

ChallengeRequests::~ChallengeRequests() {
  engine_.RemoveFrameListener(this);
}

void ChallengeRequests::OnInput(platform::Engine& engine) {
  std::optional<Challenge::Record> r = Challenge::TakeRequest();
  if (!r) return;
  std::string error;
  if (!Challenge::Open(*r, engine, &error)) platform::Log::Error(error + "; the game goes on as it was");
}

}  // namespace scenes
