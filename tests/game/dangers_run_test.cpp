// The dangers of the game scene as shipped: a few minutes of seeded autoplay bring every
// hospital obstacle kind, the autopilot throws and its shells remove obstacles, and the
// run summaries count them.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game_test_support.h"
#include "obstacles/addict.h"
#include "obstacles/brick.h"
#include "obstacles/haunting.h"
#include "obstacles/kill_obj.h"
#include "obstacles/rotation.h"
#include "obstacles/weapon.h"
#include "scenes/autopilot.h"
#include "scenes/run_monitor.h"

namespace game_test {
namespace {

// The kind of a deadly obstacle, by the components its template combines.
std::string KindOf(const platform::SceneObject& o) {
  if (o.GetComponent<Brick>()) return "falling";
  if (o.GetComponent<Haunting>()) return "chasing";
  if (o.GetComponent<Addict>())
    return o.GetComponentInChildren<Rotation>(true) ? "spinning" : "patrolling";
  return "other";
}

class DangersRunTest : public GameFixture {};

TEST_F(DangersRunTest, SeededAutoplayMeetsEveryObstacleKindAndShootsThem) {
  ASSERT_TRUE(E().LoadSceneNow("Game"));
  scenes::Autopilot pilot(E());
  scenes::RunMonitor monitor(E(), kSeed);
  std::set<std::string> kinds;
  const int64_t throws = Weapon::throwsMade, hits = Weapon::shellHits;
  // Four minutes of game time, restarts included; a look at the scene every second.
  for (int second = 0; second < 240 && kinds.size() < 4; ++second) {
    E().RunFrames(60);
    // Deadly parts of the themes' own platforms are no obstacle kind of theirs.
    for (const platform::SceneObject* o : E().FindWithTag("Fire"))
      if (o->GetComponent<KillObj>() && KindOf(*o) != "other") kinds.insert(KindOf(*o));
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"chasing", "falling", "patrolling", "spinning"}));
  EXPECT_GT(Weapon::throwsMade, throws);
  EXPECT_GT(Weapon::shellHits, hits);
  // The summaries count this run's throws and hits only, and the shells hit no more
  // than were thrown.
  int64_t summed = 0, summedHits = 0;
  for (const scenes::RunSummary& s : monitor.Finished()) {
    SCOPED_TRACE(scenes::FormatRunSummary(s));
    EXPECT_GE(s.shots, s.hits);
    EXPECT_GE(s.hits, 0);
    EXPECT_TRUE(s.cause == "fell" || s.cause == "obstacle");
    const std::string line = scenes::FormatRunSummary(s);
    EXPECT_NE(line.find(" shots=" + std::to_string(s.shots) + " hits=" + std::to_string(s.hits) +
                        " "),
              std::string::npos);
    EXPECT_NE(scenes::RunSummaryJson(s).find("\"shots\": " + std::to_string(s.shots)),
              std::string::npos);
    summed += s.shots;
    summedHits += s.hits;
  }
  const scenes::RunSummary now = monitor.Current();
  if (monitor.InRun()) {
    summed += now.shots;
    summedHits += now.hits;
  }
  EXPECT_LE(summed, Weapon::throwsMade - throws);
  EXPECT_LE(summedHits, Weapon::shellHits - hits);
}

}  // namespace
}  // namespace game_test
