#pragma once
// The window's frame loop.
//
// RunFrame() is one frame: the time since the last frame's start is measured (capped at
// 0.1 s), the engine runs the frame (the Display draws and presents it, or leaves it out
// as unchanged), then the caller's check and the launch's bounds say whether to go on.
// Where the pacer gives vsync up, the loop turns the display's vsync off, so presents
// no longer wait to a beat of their own.
// WaitForNextFrame() waits until the FramePacer says the next frame is due; after a
// frame left out it waits for input instead of sleeping, so a still menu answers a press
// at once. Run() alternates the two until the game quits or a bound is reached. A host
// with a main loop of its own (a browser's) calls RunFrame() once per frame of its own
// and never waits.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/frame_pacer.h"

namespace platform {
class Display;
class Engine;
}  // namespace platform

namespace app {

class WindowLoop {
 public:
  struct Bounds {
    std::optional<uint64_t> frames;  // stop after this many frames
    std::optional<double> seconds;   // stop after this much unscaled time
  };
  // `afterFrame` runs after each frame; false ends the loop. All references must outlive
  // the loop.
  WindowLoop(platform::Engine& engine, platform::Display& display, FramePacer& pacer,
             Bounds bounds, std::function<bool()> afterFrame);

  // One frame; false when the loop should end (quit asked, a bound reached, afterFrame).
  bool RunFrame();
  // Waits until the next frame is due.
  void WaitForNextFrame();
  void Run();

  uint64_t Frames() const { return frames_; }
  // The duration each frame is run with, from the measured one (capped at 0.1 s); by
  // default the measured one itself.
  void SetFrameDuration(std::function<float(float measured)> f) { frameDuration_ = std::move(f); }

 private:
  using Clock = std::chrono::steady_clock;
  double Seconds(Clock::time_point t) const;

  platform::Engine& engine_;
  platform::Display& display_;
  FramePacer& pacer_;
  Bounds bounds_;
  std::function<bool()> afterFrame_;
  std::function<float(float)> frameDuration_;
  Clock::time_point origin_;
  Clock::time_point lastStart_;
  double due_ = 0;        // when the next frame may start (Seconds)
  bool presented_ = true;  // the last frame showed a picture
  uint64_t frames_ = 0;
};

}  // namespace app
