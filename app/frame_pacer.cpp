#include "app/frame_pacer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

double FramePacer::MeanInterval() const {
  return frames_ >= 2 ? (lastStart_ - firstStart_) / static_cast<double>(frames_ - 1) : 0;
}

namespace {
std::string Ms(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
  return text;
}

}  // namespace

std::string FramePacer::Describe() const {
  const long hz = std::lround(1.0 / Interval());
  std::string text = std::to_string(hz) + " frames a second (" + Ms(Interval()) +
                     "), paced by " + (vsync_ ? "vsync" : "the clock");
  if (frames_ >= 2) text += "; measured mean interval " + Ms(MeanInterval());
  if (overran_ > 0)
    text += " (" + std::to_string(overran_) + (overran_ == 1 ? " frame" : " frames") +
            " took longer than that)";
  return text;
}

double FramePacer::FrameDone(double start, double end, bool presented) {
  if (!started_) {
    started_ = true;
    next_ = start;
    firstStart_ = start;
  }
  lastStart_ = start;
  ++frames_;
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
        const double period = RefreshInterval();
        if (median < 0.5 * period) {
          vsync_ = false;
          platform::Log::Info("vsync does not wait for the display here (presents " +
                              std::to_string(std::lround(median * 1e6)) +
                              " us apart): frames are paced by the clock");
        } else if (median < 1.5 * period && std::fabs(median / period - 1) > kBeatTolerance) {
          vsync_ = false;
          platform::Log::Info("vsync waits " + Ms(median) + " between presents, not the display's " +
                              Ms(period) + ": frames are paced by the clock");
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
    if (next_ < end) {
      next_ = end;
      ++overran_;
    }
  }
  waited_ = next_ > end;
  return next_;
}

}  // namespace app
