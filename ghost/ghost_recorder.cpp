#include "ghost/ghost_recorder.h"

#include <cmath>

void GhostRecorder::Begin(std::string theme, std::string granny) {
  track_ = GhostTrack{};
  track_.theme = std::move(theme);
  track_.granny = std::move(granny);
  clock_ = 0;
  next_ = 0;
  recording_ = true;
}

void GhostRecorder::Frame(float dt, float x, float y) {
  if (!recording_) return;
  if (std::isfinite(dt) && dt > 0) clock_ += dt;
  // A frame's time is summed in floats elsewhere; a hair short of the next multiple is on
  // it, so 1/60 s frames sample every sixth frame, not now and then every seventh.
  if (!track_.samples.empty() && clock_ < next_ - interval_ * 1e-3) return;
  Keep(x, y);
  while (next_ <= clock_ + interval_ * 1e-3) next_ += interval_;
}

void GhostRecorder::Mark(float x, float y) {
  if (!recording_) return;
  // Within the millisecond the bytes keep, the mark takes the last sample's place.
  if (!track_.samples.empty() && track_.samples.back().t >= Clock() - 0.001f) {
    track_.samples.back().x = x;
    track_.samples.back().y = y;
    return;
  }
  Keep(x, y);
}

void GhostRecorder::SetResult(int32_t score, float height) {
  track_.score = score;
  track_.height = height;
}

void GhostRecorder::Keep(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  track_.samples.push_back({Clock(), x, y});
}
