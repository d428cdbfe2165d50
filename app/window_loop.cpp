#include "app/window_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/engine.h"
#include "platform/render/display.h"
#include "platform/render/system.h"

namespace app {

WindowLoop::WindowLoop(platform::Engine& engine, platform::Display& display, FramePacer& pacer,
                       Bounds bounds, std::function<bool()> afterFrame)
    : engine_(engine),
      display_(display),
      pacer_(pacer),
      bounds_(bounds),
      afterFrame_(std::move(afterFrame)),
      origin_(Clock::now()),
      lastStart_(origin_) {}

double WindowLoop::Seconds(Clock::time_point t) const {
  return std::chrono::duration<double>(t - origin_).count();
}

bool WindowLoop::RunFrame() {
  if (platform::QuitRequested()) return false;
  const Clock::time_point start = Clock::now();
  float dt = std::min(0.1f, std::chrono::duration<float>(start - lastStart_).count());
  if (frameDuration_) dt = frameDuration_(dt);
  lastStart_ = start;
  pacer_.SetRefreshRate(display_.RefreshRate());
  const uint64_t shownBefore = display_.DrawnFrames();
  engine_.Frame(dt);
  presented_ = display_.DrawnFrames() != shownBefore;
  due_ = pacer_.FrameDone(Seconds(start), Seconds(Clock::now()), presented_);
  // A vsync the pacer gave up on would still hold presents to its own beat.
  if (!pacer_.PacedByVsync() && display_.PresentsWithVsync()) display_.SetVsync(false);
  ++frames_;
  if (afterFrame_ && !afterFrame_()) return false;
  if (bounds_.frames && frames_ >= *bounds_.frames) return false;
  if (bounds_.seconds && engine_.GetTime().unscaledTime >= *bounds_.seconds) return false;
  return !platform::QuitRequested();
}

void WindowLoop::WaitForNextFrame() {
  const double rest = due_ - Seconds(Clock::now());
  if (rest <= 0) return;
  // After a frame left out nothing is on its way to the display: wait for input, which
  // starts the next frame at once.
  if (!presented_) {
    // Rounded down so as not to overshoot due_: 6.9 ms waits 6, and the sleep below covers the
    // rest. The null pointer leaves the event queued for the next frame.
    const int ms = static_cast<int>(std::floor(rest * 1000.0));
    if (ms >= 1 && SDL_WaitEventTimeout(nullptr, ms) == 1) return;
  }
  std::this_thread::sleep_until(origin_ + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(due_)));
}

void WindowLoop::Run() {
  while (RunFrame()) WaitForNextFrame();
}

}  // namespace app
