#include "platform/replay/replay_listeners.h"

#include <utility>

namespace platform {

ReplayRecorder::ReplayRecorder(Engine& engine, ReplayRecord header)
    : engine_(engine), record_(std::move(header)) {
  record_.durations.clear();
  record_.frames.clear();
  engine_.AddFrameListener(this);
}

ReplayRecorder::~ReplayRecorder() { engine_.RemoveFrameListener(this); }

void ReplayRecorder::OnInput(Engine& engine) {
  record_.durations.push_back(engine.GetTime().unscaledDeltaTime);
  record_.frames.push_back(engine.GetInput().Capture());
}

void ReplayRecorder::NoteOpened(std::string text) {
  record_.opened.push_back({record_.frames.size(), std::move(text)});
}

const ReplayRecord& ReplayRecorder::Record() {
  record_.clockDraws = SeedPolicy::ClockDraws();
  return record_;
}

ReplayPlayer::ReplayPlayer(Engine& engine, const ReplayRecord& record)
    : engine_(engine), record_(record) {
  engine_.AddFrameListener(this);
}

ReplayPlayer::~ReplayPlayer() { engine_.RemoveFrameListener(this); }

float ReplayPlayer::NextDuration() const {
  if (record_.durations.empty()) return 1.0f / 60.0f;
  return record_.durations[next_ < record_.durations.size() ? next_ : record_.durations.size() - 1];
}

void ReplayPlayer::OnInput(Engine& engine) {
  if (next_ < record_.frames.size()) engine.GetInput().Restore(record_.frames[next_]);
  ++next_;
}

}  // namespace platform
