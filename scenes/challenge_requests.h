#pragma once
// Opens a challenge asked for from outside the game (a link's fragment, --challenge, a file
// dropped on the window: Challenge::Request) at the next frame's input stage, so the
// platform's callbacks only hand the record over and the game changes in its own frame.

#include "platform/engine.h"

namespace scenes {

class ChallengeRequests final : public platform::FrameListener {
 public:
  // Registers with `engine`; destroy it before the engine.
  explicit ChallengeRequests(platform::Engine& engine);
  ~ChallengeRequests() override;
  ChallengeRequests(const ChallengeRequests&) = delete;
  ChallengeRequests& operator=(const ChallengeRequests&) = delete;

  void OnInput(platform::Engine& engine) override;

 private:
  platform::Engine& engine_;
};

}  // namespace scenes
