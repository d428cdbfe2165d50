#pragma once
// RunMonitor: watches the runs of the game scene from outside the game and tells when
// each ended and how far it got, for headless runs, the autopilot's reports, tests and
// benchmarks. It reads the game's state and changes nothing.
//
// A run begins when the scene "Game" is loaded (or when the monitor is made while it is
// the current scene) and ends at the character's death. The death's cause is "fell"
// when the character's shape reached the death line at the bottom of the view,
// "obstacle" otherwise.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "boosters/booster_tally.h"
#include "level/platform_maker.h"
#include "platform/engine.h"
#include "platform/handle.h"

namespace scenes {

struct RunSummary {
  std::optional<uint32_t> seed;  // none: seeded from the clock
  double seconds = 0;            // game time of the run
  uint64_t frames = 0;
  double height = 0;  // greatest height of the character's root
  int32_t score = 0;
  int32_t best = 0;   // the stored best score after the run
  int32_t coins = 0;  // picked up in this run
  int32_t balance = 0;  // the stored coin balance after the run (its bonuses paid)
  int32_t platforms = 0;
  int32_t boosters = 0;  // springs jumped off, shields and lifts taken in this run
  // The same by kind, in BoosterTally's order (spring, big spring, shield, small and big
  // lift).
  std::array<int32_t, BoosterTally::kKinds> boosterKinds{};
  int32_t shots = 0;  // throws made in this run
  int32_t hits = 0;   // obstacles removed by this run's shells
  std::string player;  // the granny's id name ("GrannyNurse"); "" outside a game scene
  std::string theme;   // the theme in play ("Hospital")
  std::string end = "time";  // "time" or "death"
  std::string cause;         // with end=death: "fell" or "obstacle"
  // A climb other than the ordinary one (ClimbMode): "daily" or "challenge"; empty for
  // the ordinary climb, whose line and JSON have neither field.
  std::string climb;
  std::string day;  // a daily climb's date ("2027-01-04")
};

// "run: seed=7 seconds=60.0 frames=3600 height=118.4 score=118 best=118 coins=3
// balance=41 platforms=131 boosters=9 shots=12 hits=9 player=GrannyNurse theme=Hospital
// end=time" (cause= follows end=death; a daily climb's line ends with "climb=daily
// day=2027-01-04", a challenge's with "climb=challenge").
std::string FormatRunSummary(const RunSummary& s);
// The same fields as one JSON object, and the boosters by kind ("boosterKinds": {"spring":
// 4, "bigSpring": 1, "shield": 2, "liftSmall": 1, "liftBig": 1}).
std::string RunSummaryJson(const RunSummary& s);

class RunMonitor final : public platform::FrameListener {
 public:
  // `seed` is written into every summary (none: seeded from the clock).
  explicit RunMonitor(platform::Engine& engine, std::optional<uint32_t> seed = std::nullopt);
  ~RunMonitor() override;
  RunMonitor(const RunMonitor&) = delete;
  RunMonitor& operator=(const RunMonitor&) = delete;

  void OnSceneLoaded(platform::Engine& engine, const std::string& name) override;
  // Checked at the end of every frame.
  void OnDraw(platform::Engine& engine) override;

  // Whether a run is going on (begun and not yet ended).
  bool InRun() const { return inRun_; }
  // The runs that ended, in order.
  const std::vector<RunSummary>& Finished() const { return finished_; }
  // The current run so far; the last finished one between runs.
  RunSummary Current() const;

 private:
  void BeginRun();
  RunSummary Measure() const;
  // Whether the character's shape reached the death line (the cause "fell").
  bool ReachedTheDeathLine() const;

  platform::Engine& engine_;
  std::optional<uint32_t> seed_;
  platform::Handle<PlatformMaker> maker_;  // the current run's generator
  bool inRun_ = false;
  bool sawAlive_ = false;
  double startTime_ = 0;
  uint64_t startFrame_ = 0;
  int32_t platforms_ = 0;
  int64_t throwsAtStart_ = 0;  // the weapon's process-wide counts when the run began
  int64_t hitsAtStart_ = 0;
  // The process-wide booster counts when the run began.
  std::array<int64_t, BoosterTally::kKinds> boostersAtStart_{};
  std::vector<RunSummary> finished_;
};

}  // namespace scenes
