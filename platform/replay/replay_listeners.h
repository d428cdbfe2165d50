#pragma once
// The frame listeners that keep a run and play one back, beside the input: nothing of the
// game knows of them.
//
// ReplayRecorder keeps, at the input stage of every frame, the frame's duration and the
// input every source has fed by then; it must therefore be added after every listener that
// feeds input (the Display's event pump, the autopilot). ReplayPlayer puts a record's input
// back at the same point of each frame, over whatever the event pump fed, and gives the
// durations the frames are to be run with; it is added after the Display too.
#include <cstddef>

#include "platform/engine.h"
#include "platform/replay/replay_record.h"

namespace platform {

class ReplayRecorder final : public FrameListener {
 public:
  // Starts keeping frames into a copy of `header` (its seed, settings, scene ...).
  ReplayRecorder(Engine& engine, ReplayRecord header);
  ~ReplayRecorder() override;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  void OnInput(Engine& engine) override;
  // A challenge handed to the game now (its text form), before the next frame.
  void NoteOpened(std::string text);
  // The record so far, its clock seeds brought up to date.
  const ReplayRecord& Record();

 private:
  Engine& engine_;
  ReplayRecord record_;
};

class ReplayPlayer final : public FrameListener {
 public:
  // `record` must outlive the player.
  ReplayPlayer(Engine& engine, const ReplayRecord& record);
  ~ReplayPlayer() override;
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  // The duration to run the next frame with (the last one's once the record is played).
  float NextDuration() const;
  bool Done() const { return next_ >= record_.frames.size(); }
  size_t FramesPlayed() const { return next_; }

  void OnInput(Engine& engine) override;

 private:
  Engine& engine_;
  const ReplayRecord& record_;
  size_t next_ = 0;
};

}  // namespace platform
