#pragma once
// The frame listeners that keep a run and play one back, beside the input: nothing of the
// game knows of them.
//
// ReplayRecorder keeps, at the input stage of every frame, the frame's duration, the
// input every source has fed by then and the window's size (platform::Screen) the frame
// runs at; it must therefore be added after every listener that feeds input or resizes
// (the Display's event pump, the autopilot). ReplayPlayer puts a record's input back at
// the same point of each frame, over whatever the event pump fed, has the recorded size
// put back there too, and gives the durations the frames are to be run with; it is added
// after the Display too.
#include <cstddef>
#include <functional>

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
  // Makes the window `width` x `height` pixels (the offscreen target resized, or
  // Screen::SetWindowSize where nothing is drawn).
  using Resize = std::function<void(int width, int height)>;
  // `record` must outlive the player. `resize` is called at the input stage of each frame
  // whose recorded size is not the window's (Screen::WindowWidth/Height) at that point;
  // none: sizes are left as they are, for a window whose size is the player's and the
  // desktop's to decide (its caller refuses a record that was resized).
  ReplayPlayer(Engine& engine, const ReplayRecord& record, Resize resize);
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
  Resize resize_;
  size_t next_ = 0;
};

}  // namespace platform
