#include "platform/replay/replay_listeners.h"

#include <utility>

#include "platform/render/screen.h"

namespace platform {

ReplayRecorder::ReplayRecorder(Engine& engine, ReplayRecord header)
    : engine_(engine), record_(std::move(header)) {
  record_.durations.clear();
  record_.frames.clear();
  engine_.AddFrameListener(this);
}

ReplayRecorder::~ReplayRecorder() { engine_.RemoveFrameListener(this); }

void ReplayRecorder::OnInput(Engine& engine) {
  // Sizes are kept per frame only from the first frame at another size than the launch's
  // (the earlier frames at the launch's): a launch never resized keeps none.
  const ReplayRecord::Size size{Screen::WindowWidth(), Screen::WindowHeight()};
  if (record_.sizes.empty() && size != ReplayRecord::Size{record_.width, record_.height})
    record_.sizes.assign(record_.frames.size(), {record_.width, record_.height});
  if (!record_.sizes.empty()) record_.sizes.push_back(size);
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

ReplayPlayer::ReplayPlayer(Engine& engine, const ReplayRecord& record, Resize resize)
    : engine_(engine), record_(record), resize_(std::move(resize)) {
  engine_.AddFrameListener(this);
}

ReplayPlayer::~ReplayPlayer() { engine_.RemoveFrameListener(this); }

float ReplayPlayer::NextDuration() const {
  if (record_.durations.empty()) return 1.0f / 60.0f;
  return record_.durations[next_ < record_.durations.size() ? next_ : record_.durations.size() - 1];
}

void ReplayPlayer::OnInput(Engine& engine) {
  if (next_ < record_.frames.size()) {
    engine.GetInput().Restore(record_.frames[next_]);
    const ReplayRecord::Size size = record_.SizeAt(next_);
    if (resize_ && size != ReplayRecord::Size{Screen::WindowWidth(), Screen::WindowHeight()})
      resize_(size.width, size.height);
  }
  ++next_;
}

}  // namespace platform
