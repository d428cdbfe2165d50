#pragma once
// FramePacer: when a window's next frame is due.
//
// Frames come at the display's refresh rate where it is known (60, 90, 120 Hz ...), at
// 60 a second where it is not, and never faster than a cap (--fps). Where the renderer
// presents with vsync, the present itself waits for the display and the loop adds no
// wait of its own (only to hold a cap below the refresh). Where it has no vsync, or its
// vsync turns out not to keep the display's beat, the loop waits by the clock, at the
// display's exact period (1/60 s where the refresh is unknown): eight presents in a row
// with no wait of the loop's between them are measured, and a median interval under half
// a period (vsync does not wait at all) or, below one and a half, more than 2 % from one
// period (15.8 ms where the display says 60 Hz: a virtual display's own timer) gives
// vsync up for good, and the caller turns it off (WindowLoop). Slower presents (a heavy
// scene) say nothing about vsync either way. The clock keeps a
// cadence of whole periods from the first frame, so it does not drift; a frame that
// overran starts the next at once. A frame that presented nothing (left out as
// unchanged) is never paced by vsync: its rest is waited by the clock, so an idle screen
// does not spin.
//
// Times are seconds on one steady clock, given by the caller; the pacer reads no clock
// itself, so it is tested with made-up times.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace app {

class FramePacer {
 public:
  struct Settings {
    int refreshHz = 0;  // the display's refresh rate; 0 when unknown
    int fpsCap = 0;     // frames a second at most; 0 for no cap
    bool vsync = false;  // the renderer presents with vsync
  };
  // Refresh rate assumed where the display does not say.
  static constexpr int kDefaultHz = 60;
  // Presents in a row measured before vsync is judged.
  static constexpr size_t kProbeFrames = 8;
  // How far from one refresh period vsync's median interval may lie.
  static constexpr double kBeatTolerance = 0.02;

  explicit FramePacer(Settings settings);

  // The window moved to a display of another rate (0: unknown).
  void SetRefreshRate(int hz);
  // Seconds from one frame's start to the next's: 1 / min(refresh or 60, cap).
  double Interval() const;
  // True while the presents are trusted to wait for the display.
  bool PacedByVsync() const { return vsync_; }
  // The frame rate aimed at, how it is held ("vsync" or "the clock") and, once frames
  // have run, their measured mean interval, for the log:
  // "60 frames a second (16.67 ms), paced by the clock; measured mean interval 16.71 ms
  // (3 frames took longer than that)".
  std::string Describe() const;
  // Seconds from the first frame's start to the last one's, over the intervals between
  // them; 0 before two frames.
  double MeanInterval() const;

  // After a frame that began at `start` and ended at `end` (its present included), and
  // presented a picture or not: when the next frame may begin (`end` or earlier: at
  // once). Once vsync is found not to wait, the pacer logs it and keeps to the clock.
  double FrameDone(double start, double end, bool presented);

 private:
  double RefreshInterval() const;

  Settings settings_;
  bool vsync_;
  bool started_ = false;
  double next_ = 0;            // when the next frame is due
  double firstStart_ = 0;      // of the first frame
  double lastStart_ = 0;       // of the latest frame
  uint64_t frames_ = 0;
  uint64_t overran_ = 0;       // frames paced by the clock that ended after the next was due
  bool waited_ = false;        // the loop was told to wait before the frame now ending
  bool havePresent_ = false;   // lastPresent_ is the end of the frame before, presented
  double lastPresent_ = 0;
  std::array<double, kProbeFrames> probe_{};  // present-to-present intervals, latest
  size_t probed_ = 0;
};

}  // namespace app
