// The boosters in the shipped game scene: a big lift carries the granny 60 units up with
// the scene's own mover, camera and death line, and the climb goes on above her.

#include <gtest/gtest.h>

#include <algorithm>

#include "boosters/booster_moving.h"
#include "core/destroyer.h"
#include "core/follow_obj.h"
#include "run_support.h"
#include "scenes/autopilot.h"
#include "scenes/run_monitor.h"
#include "platform/physics2d.h"
#include "platform/render/camera.h"

namespace run_test {
namespace {

class BoosterSceneTest : public RunFixture {};

TEST_F(BoosterSceneTest, ABigLiftKeepsTheChainOfPlatformsGoingAboveTheGranny) {
  PlayerControll* p = StartGame();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->invulnerabilityEffect->ActiveSelf());
  EXPECT_FALSE(p->liftingItem->ActiveSelf());
  ASSERT_EQ(p->boosterMoving.size(), 2u);
  const PlatformMaker* maker = E().FindComponent<PlatformMaker>();
  ASSERT_NE(maker, nullptr);
  RunUntil([] { return false; }, 30);
  const platform::Template* lift = E().GetContent().GetTemplate("templates/hospital/lift_big");
  ASSERT_NE(lift, nullptr);
  const float y0 = p->Object().Position().y;
  E().Instantiate(*lift, p->Object().Position() + platform::Vec3{0, -0.6f, 0});
  ASSERT_TRUE(RunUntil([] { return PlayerControll::isLiftingUp; }, 5));
  EXPECT_TRUE(p->liftingItem->ActiveSelf());
  ASSERT_TRUE(RunUntil([] { return !PlayerControll::isLiftingUp; }, 60 * 7));
  EXPECT_NEAR(p->Object().Position().y - y0, 60.0f, 0.5f);
  FollowObj* follower = platform::Camera::Main()->Object().GetComponent<FollowObj>();
  ASSERT_TRUE(RunUntil([follower] { return follower->Enabled(); }, 60));

  // Every platform the view left behind was retired and replaced on top.
  const Destroyer* line = E().FindComponent<Destroyer>();
  ASSERT_NE(line, nullptr);
  const float deathLineTop =
      line->Object().GetComponent<platform::BoxCollider2D>()->WorldBounds().max.y;
  float highest = -1e9f;
  int live = 0;
  for (const auto& h : maker->platformsInGame) {
    if (!h) continue;
    ++live;
    const float y = h->Object().Position().y;
    EXPECT_GT(y, deathLineTop - 0.3f) << "a platform below the death line is still in the chain";
    highest = std::max(highest, y);
  }
  // Never fewer: a moving platform met by the clean-up region after the death line makes
  // a second replacement, as the generator has it.
  EXPECT_GE(live, PlatformMaker::kStartPlatforms);
  EXPECT_GT(highest, p->Object().Position().y + 15.0f);
  EXPECT_NE(PlayerControll::playerState, PlayerState::Dead);
}

// The autopilot plays from the home screen, restarting after each death: within some
// minutes of game time it has taken every kind of booster, and the reports count them.
TEST_F(BoosterSceneTest, ASeededSessionFromTheHomeScreenTakesEveryKindOfBooster) {
  ASSERT_TRUE(E().LoadSceneNow("MainMenu"));
  scenes::Autopilot autopilot(E());
  scenes::RunMonitor monitor(E(), kSeed);
  std::vector<scenes::RunSummary> runs;
  std::array<int32_t, BoosterTally::kKinds> kinds{};
  auto allKinds = [&kinds] {
    return std::all_of(kinds.begin(), kinds.end(), [](int32_t n) { return n > 0; });
  };
  // Up to 15 minutes of game time, looked at every 10 s.
  for (int i = 0; i < 90 && !allKinds(); ++i) {
    E().RunSeconds(10);
    runs = monitor.Finished();
    runs.push_back(monitor.Current());
    kinds = {};
    for (const scenes::RunSummary& r : runs)
      for (int k = 0; k < BoosterTally::kKinds; ++k) kinds[k] += r.boosterKinds[k];
  }
  std::string lines;
  for (const scenes::RunSummary& r : runs) {
    lines += scenes::FormatRunSummary(r) + "\n";
    int32_t sum = 0;
    for (int k = 0; k < BoosterTally::kKinds; ++k) sum += r.boosterKinds[k];
    EXPECT_EQ(r.boosters, sum);
    EXPECT_NE(scenes::FormatRunSummary(r).find(" boosters=" + std::to_string(sum) + " "),
              std::string::npos);
  }
  SCOPED_TRACE(lines);
  for (int k = 0; k < BoosterTally::kKinds; ++k) EXPECT_GT(kinds[k], 0) << "kind " << k;
  EXPECT_NE(scenes::RunSummaryJson(runs.front()).find("\"boosterKinds\": {\"spring\": "),
            std::string::npos);
  E().DestroyAllObjects();
}

}  // namespace
}  // namespace run_test
