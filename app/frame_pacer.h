#pragma once
// FramePacer: when a window's next frame is due.
//
// Frames come at the display's refresh rate where it is known (60, 90, 120 Hz ...), at
// 60 a second where it is not, and never faster than a cap (--fps). Where the renderer
// presents with vsync, the present itself waits for the display and the loop adds no
// wait of its own (only to hold a cap below the refresh). Where it has no vsync, or its
// vsync turns out not to wait (eight presents in a row come back at a median of under
// half a refresh interval, of 60 Hz where the refresh is unknown, as some virtual or
// hidden displays do), the loop waits by the clock, at the same rate. A frame that presented
// nothing (left out as unchanged) is never paced by vsync: its rest is waited by the
// clock, so an idle screen does not spin.
//
// Times are seconds on one steady clock, given by the caller; the pacer reads no clock
// itself, so it is tested with made-up times.

#include <array>
#include <cstddef>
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

  explicit FramePacer(Settings settings);

  // The window moved to a display of another rate (0: unknown).
  void SetRefreshRate(int hz);
  // Seconds from one frame's start to the next's: 1 / min(refresh or 60, cap).
  double Interval() const;
  // True while the presents are trusted to wait for the display.
  bool PacedByVsync() const { return vsync_; }
  // The frame rate aimed at, and how it is held ("vsync" or "the clock"), for the log.
  std::string Describe() const;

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
  bool waited_ = false;        // the loop was told to wait before the frame now ending
  bool havePresent_ = false;   // lastPresent_ is the end of the frame before, presented
  double lastPresent_ = 0;
  std::array<double, kProbeFrames> probe_{};  // present-to-present intervals, latest
  size_t probed_ = 0;
};

}  // namespace app
