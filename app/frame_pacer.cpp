#include "app/frame_pacer.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace app {

FramePacer::FramePacer(Settings settings) : settings_(settings), vsync_(settings.vsync) {
  settings_.refreshHz = std::max(0, settings_.refreshHz);
  settings_.fpsCap = std::max(0, settings_.fpsCap);
}

void FramePacer::SetRefreshRate(int hz) {
  hz = std::max(0, hz);
  if (hz == settings_.refreshHz) return;
  settings_.refreshHz = hz;
  probed_ = 0;  // intervals measured against the old rate say nothing about the new one
}

double FramePacer::RefreshInterval() const {
  return 1.0 / (settings_.refreshHz > 0 ? settings_.refreshHz : kDefaultHz);
}

double FramePacer::Interval() const {
  const int hz = settings_.refreshHz > 0 ? settings_.refreshHz : kDefaultHz;
  return 1.0 / (settings_.fpsCap > 0 ? std::min(hz, settings_.fpsCap) : hz);
}

std::string FramePacer::Describe() const {
  const long hz = std::lround(1.0 / Interval());
  return std::to_string(hz) + " frames a second, paced by " + (vsync_ ? "vsync" : "the clock");
}

double FramePacer::FrameDone(double start, double end, bool presented) {
  if (!started_) {
    started_ = true;
    next_ = start;
  }
  const bool byVsync = presented && vsync_;
  if (byVsync) {
    // Only presents that followed one another with no wait of ours between them show
    // how long the display made them wait.
    if (havePresent_ && !waited_) {
      probe_[probed_ % kProbeFrames] = end - lastPresent_;
      ++probed_;
      if (probed_ >= kProbeFrames) {
        std::array<double, kProbeFrames> sorted = probe_;
        std::sort(sorted.begin(), sorted.end());
        const double median = (sorted[kProbeFrames / 2 - 1] + sorted[kProbeFrames / 2]) / 2;
        if (median < 0.5 * RefreshInterval()) {
          vsync_ = false;
          platform::Log::Info("vsync does not wait for the display here (presents " +
                              std::to_string(std::lround(median * 1e6)) +
                              " us apart): frames are paced by the clock");
        }
      }
    }
    havePresent_ = true;
    lastPresent_ = end;
  } else {
    havePresent_ = false;
  }
  const bool capBelowRefresh = Interval() > RefreshInterval() * 1.0001;
  if (byVsync && vsync_ && !capBelowRefresh) {
    next_ = end;
  } else {
    // A steady cadence; a frame that overran starts the next one at once.
    next_ += Interval();
    if (next_ < end) next_ = end;
  }
  waited_ = next_ > end;
  return next_;
}

}  // namespace app
