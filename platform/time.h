#pragma once
// Game time. One instance lives in the Engine; components read it through Engine.
//
// Game time advances by the frame duration times the time scale, so a time scale of 0
// stops fixed steps, waits and delayed calls while frames (drawing, input, UI,
// next-frame routines) keep running. Unscaled time always advances by the frame
// duration: the clock of anything that must run while the game is paused.

#include <cstdint>

namespace platform {

struct Time {
  // Multiplier of game time; 0 freezes it. Negative values are treated as 0.
  float timeScale = 1.0f;
  // Scaled duration of the current frame in seconds (0 while the time scale is 0).
  float deltaTime = 0.0f;
  // Real duration of the current frame: the fixed frame duration in headless runs,
  // measured wall time (capped) in a window.
  float unscaledDeltaTime = 0.0f;
  // Duration of one fixed (physics) step in game seconds.
  float fixedDeltaTime = 0.02f;
  // Game seconds since the engine started, at the start of the current frame. Doubles,
  // so that long runs keep microsecond precision.
  double time = 0.0;
  double unscaledTime = 0.0;
  // Game time of the fixed step being run (valid inside fixed updates and trigger calls).
  double fixedTime = 0.0;
  // Number of the current frame; the first frame is 1.
  uint64_t frameCount = 0;
  // Fixed steps run since the engine started, and how far game time has gone past the
  // last of them, as a fraction of a step (0..1), after this frame's steps. Drawing reads
  // them to show bodies between their last two steps; game logic has no use for them.
  uint64_t fixedStepCount = 0;
  float fixedStepFraction = 0.0f;
  // A frame never runs more fixed steps than this, so a long stall cannot spiral.
  int maxFixedStepsPerFrame = 8;
  // Upper bound of one frame's scaled time; longer frames are clipped to it.
  float maxDeltaTime = 1.0f / 3.0f;
};

}  // namespace platform
