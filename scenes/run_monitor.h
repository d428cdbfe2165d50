#pragma once
// RunMonitor: watches a run of the game scene from outside the game and tells when it
// ended and how far it got, for headless runs, the autopilot's reports, tests and
// benchmarks. It reads the game's state and changes nothing.
//
// A run ends at the character's death, or when the character has fallen more than one
// view height below the camera (so that a run whose character is gone ends too).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine.h"

namespace scenes {

struct RunSummary {
  std::optional<uint32_t> seed;  // none: seeded from the clock
  double seconds = 0;            // game time of the run
  uint64_t frames = 0;
  double height = 0;  // greatest height of the character's root
  int32_t score = 0;
  int32_t coins = 0;  // picked up in this run
  int32_t platforms = 0;
  std::string end = "time";  // "time" or "death"
  std::string cause;         // with end=death: "fell" or "obstacle"
};

// "run: seed=7 seconds=60.0 frames=3600 height=118.4 score=118 coins=0 platforms=131
// end=time" (cause= follows end=death).
std::string FormatRunSummary(const RunSummary& s);
// The same fields as one JSON object.
std::string RunSummaryJson(const RunSummary& s);

class RunMonitor final : public platform::FrameListener {
 public:
  explicit RunMonitor(platform::Engine& engine);
  ~RunMonitor() override;
  RunMonitor(const RunMonitor&) = delete;
  RunMonitor& operator=(const RunMonitor&) = delete;

  // Starts counting a new run from the current frame.
  void BeginRun();
  // Checked at the end of every frame.
  void OnDraw(platform::Engine& engine) override;
  bool Ended() const { return ended_; }
  // Whether a character has been seen in this run (the game scene is loaded).
  bool SawPlayer() const { return sawPlayer_; }
  // The run so far (or as it ended).
  RunSummary Summary() const;

 private:
  platform::Engine& engine_;
  bool ended_ = false;
  bool sawPlayer_ = false;
  std::string end_ = "time", cause_;
  double startTime_ = 0;
  uint64_t startFrame_ = 0;
  double endTime_ = 0;
  uint64_t endFrame_ = 0;
  int32_t platforms_ = 0;
};

}  // namespace scenes
