#pragma once
// GhostRecorder: keeps the path of the run in play as a GhostTrack. Time is the run's own
// clock, game time of play only (it stands still while paused and between a death and a
// rescue), so a ghost drawn on the same clock keeps pace with the player it races.
//
// Contract: Begin starts a new track; each frame of play calls Frame with the frame's game
// time and the granny's position, and a sample is kept whenever the clock has reached the
// next multiple of the interval (the first frame always); Mark keeps the position at once
// (the death's place, where the ghost will stop). Nothing here reads or changes the game.
#include <cstdint>
#include <string>

#include "ghost/ghost_track.h"

class GhostRecorder {
 public:
  explicit GhostRecorder(float interval = 0.1f) : interval_(interval > 0 ? interval : 0.1f) {}

  void Begin(std::string theme, std::string granny);
  bool Recording() const { return recording_; }
  // The run's clock, in seconds of play.
  float Clock() const { return static_cast<float>(clock_); }

  void Frame(float dt, float x, float y);
  void Mark(float x, float y);
  void SetResult(int32_t score, float height);
  // Stops recording; the track stays as it is.
  void End() { recording_ = false; }
  // Recording again on the track as it was (a rescued run goes on).
  void Resume() { recording_ = !track_.theme.empty(); }

  const GhostTrack& Track() const { return track_; }

 private:
  void Keep(float x, float y);
  float interval_;
  GhostTrack track_;
  double clock_ = 0;
  double next_ = 0;
  bool recording_ = false;
};
