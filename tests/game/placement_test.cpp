// Placement of boosters, obstacles and coins by the generator: which platforms get them
// and by which draws, where they go, what a booster does to its platform and to the next
// one, and the path-clearing region above boosters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "boosters/booster_manager.h"
#include "boosters/i_booster.h"
#include "core/helpers.h"
#include "game_test_support.h"
#include "obstacles/addict.h"
#include "obstacles/brick.h"
#include "obstacles/haunting.h"
#include "obstacles/obstacles_manager.h"
#include "obstacles/trigger_destroy_obstacle.h"
#include "platform/physics2d.h"

namespace game_test {
namespace {

using platform::Vec2;
using platform::Vec3;

// A booster that reports a designer-set reach.
class ReachBooster : public platform::Component, public IBooster {
 public:
  // Set per template: 7 for the spring, 0 for the shield. A template without this component
  // exercises the generator's own fallback.
  float reach = 7.0f;
  static void DeclareFields(platform::FieldList<ReachBooster>& f) {
    f.Add("reach", &ReachBooster::reach);
  }
  float AddForce() const override { return 14.0f; }
  // Zero is a real answer here, not a missing one: the generator takes it as the reach, which puts
  // the next platform on the same spot.
  float CanJampOn() const override { return reach; }
};

struct Knobs {
  int obstaclePer = 5;
  int obstacleChance = 50;
  int coinPer = 5;
  int coinChance = 60;
  int boosterOffset = 0;
  // Content of the booster list; none by default.
  std::string boosters;
  std::string obstacles = R"({ "difficaltLvl": 0, "platform": "test/obstacle" })";
  // More fields of the generator, e.g. R"("safeStartHeight": 10,)".
  std::string makerFields;
};

class PlacementTest : public GameFixture {
 protected:
  // The base fixture is set up first, and the test booster is registered before the templates that
  // name its type are added.
  void SetUp() override {
    GameFixture::SetUp();
    platform::ComponentRegistry::Global().Register<ReachBooster>("TestReachBooster");
    SpawnCamera();
    AddTemplate("test/plain", PlatformJson("Plain", 1.3f));
    // The tag is what Count("Fire") looks for, and layer 9 is the one on which the clearing region
    // removes things.
    AddTemplate("test/obstacle", R"({ "name": "Germ", "tag": "Fire", "layer": 9,
        "components": [ { "type": "BoxCollider2D", "size": [0.8, 0.8] },
                        { "type": "Body2D", "bodyType": "Kinematic" } ] })");
    AddTemplate("test/coin", R"({ "name": "Coin", "tag": "Coin", "components": [
        { "type": "BoxCollider2D", "size": [0.5, 0.5], "isTrigger": true } ] })");
    // As big as 7 by 16, so that placed 7 above a platform it still reaches down to where
    // obstacles next to that platform lie.
    AddTemplate("test/clear", R"({ "name": "Clear", "components": [
        { "type": "BoxCollider2D", "size": [7, 16], "isTrigger": true },
        { "type": "TriggerDestroyObstacle" } ] })");
    AddTemplate("test/spring", R"({ "name": "Spring", "tag": "Booster", "components": [
        { "type": "TestReachBooster", "reach": 7 } ] })");
    AddTemplate("test/shield", R"({ "name": "Shield", "tag": "Booster", "components": [
        { "type": "TestReachBooster", "reach": 0 } ] })");
    // Deliberately has no component at all, so the generator finds no IBooster on it and must use
    // its own jumpHeight.
    AddTemplate("test/lift", R"({ "name": "Lift", "tag": "Booster" })");
  }

  // A generator without its starting chain, so tests make platforms one by one.
  PlatformMaker* SpawnRig(const Knobs& k) {
    const std::string json = R"({ "name": "Rig", "children": [
        { "name": "Obstacles", "components": [ { "type": "ObstaclesManager",
            "allObstacles": [ )" + k.obstacles + R"( ] } ] },
        { "name": "Boosters", "components": [ { "type": "BoosterManager",
            "GiveBoosterPlatformOffset": )" + std::to_string(k.boosterOffset) +
                             R"(, "boosters": [ )" + k.boosters + R"( ] } ] },
        { "name": "Maker", "components": [ { "type": "PlatformMaker",
            "needInitPlatforms": false, )" + k.makerFields + R"(
            "boosterManager": "Rig/Boosters", "obstaclesManager": "Rig/Obstacles",
            "triggerDestroyObstacle": "test/clear", "coinPrefab": "test/coin",
            "createObstaclePerPlatform": )" + std::to_string(k.obstaclePer) +
                             R"(, "chanceCreatingObstacle": )" +
                             std::to_string(k.obstacleChance) + R"(,
            "createCoinPerPlatform": )" + std::to_string(k.coinPer) +
                             R"(, "chanceCreatingCoin": )" + std::to_string(k.coinChance) + R"(,
            "platforms": [ { "difficaltLvl": 0, "platform": "test/plain" } ] } ] } ] })";
    platform::SceneObject* rig = Spawn("test/rig", json);
    if (!rig) return nullptr;
    E().Frame();
    return E().Find("Rig/Maker")->GetComponent<PlatformMaker>();
  }

  // Tests compare this count before and after a MakePlatform call to tell whether that call added
  // an item.
  size_t Count(const char* tag) { return E().FindWithTag(tag).size(); }
  // Looks at root objects alone, which is enough because the generator leaves its regions without
  // a parent. Destroyed roots are skipped, as they can still be in the list.
  size_t Regions() {
    size_t n = 0;
    for (const platform::SceneObject* root : E().Roots())
      if (!root->IsDestroyed() && root->GetComponent<TriggerDestroyObstacle>()) ++n;
    return n;
  }
};

// What to expect from one set of knobs. With both obstacle flags false the test wants some
// obstacles but not one at each candidate; with both coin flags false it checks only where coins
// appear, not how many there are.
struct CadenceCase {
  const char* name;
  Knobs knobs;
  bool everyFifthObstacle;  // every 5th platform, and only those, gets one
  bool noObstacles;
  bool everyFifthCoin;
  bool noCoins;
};

class PlacementCadenceTest : public PlacementTest,
                             public ::testing::WithParamInterface<CadenceCase> {};

// Makes 100 platforms and notes the number of each one that brought an obstacle or a coin. A
// period of 5 leaves 20 candidates: 5, 10, and so on to 100.
TEST_P(PlacementCadenceTest, ObstaclesAndCoinsComeOnlyEveryNthPlatformByTheirOwnDraws) {
  const CadenceCase& c = GetParam();
  PlatformMaker* maker = SpawnRig(c.knobs);
  ASSERT_NE(maker, nullptr);
  std::vector<int> obstacles, coins;
  for (int i = 0; i < 100; ++i) {
    const size_t o = Count("Fire"), c0 = Count("Coin");
    maker->MakePlatform();
    // The counter is read after the call, so it already holds the number of the platform just
    // made, counting from 1.
    if (Count("Fire") > o) obstacles.push_back(maker->wasCreatedPlatforms);
    if (Count("Coin") > c0) coins.push_back(maker->wasCreatedPlatforms);
  }
  // These loops hold trivially for empty lists, so the flags below are needed to tell "at the
  // right places" from "none at all".
  for (int n : obstacles) EXPECT_EQ(n % 5, 0) << "obstacle at platform " << n;
  for (int n : coins) EXPECT_EQ(n % 5, 0) << "coin at platform " << n;
  if (c.everyFifthObstacle) {
    EXPECT_EQ(obstacles.size(), 20u);
  }
  if (c.noObstacles) {
    EXPECT_TRUE(obstacles.empty());
  }
  // The expected number is 20 * 0.51, about 10; the limits accept 4 to 17, wide enough for
  // ordinary luck yet excluding none and all.
  if (!c.everyFifthObstacle && !c.noObstacles) {
    // 51 in 100 of the 20 candidates: some but not all.
    EXPECT_GT(obstacles.size(), 3u);
    EXPECT_LT(obstacles.size(), 18u);
  }
  if (c.everyFifthCoin) {
    EXPECT_EQ(coins.size(), 20u);
  }
  if (c.noCoins) {
    EXPECT_TRUE(coins.empty());
  }
}

// Sets the four cadence values and leaves the booster list empty, so no booster turns up unless a
// test adds one to the result.
Knobs With(int obstaclePer, int obstacleChance, int coinPer, int coinChance) {
  Knobs k;
  k.obstaclePer = obstaclePer;
  k.obstacleChance = obstacleChance;
  k.coinPer = coinPer;
  k.coinChance = coinChance;
  return k;
}

// A draw r runs from 0 to 99 and passes when r <= chance, so 99 is certain and -1 impossible. For
// coins the level is added to r first: at platform 100 that is up to 99 + 10 = 109, hence 200
// rather than 99 for a certain coin.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementCadenceTest,
    ::testing::Values(CadenceCase{"Defaults", With(5, 50, 5, 60), false, false, false, false},
                      CadenceCase{"CertainChances", With(5, 99, 5, 200), true, false, true, false},
                      CadenceCase{"ChanceAboveCertain", With(5, 150, 5, 200), true, false, true,
                                  false},
                      CadenceCase{"NoChance", With(5, -1, 5, -1), false, true, false, true},
                      // A period of 0 makes none at all (and never divides by zero).
                      CadenceCase{"PeriodZero", With(0, 99, 0, 200), false, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The chance is certain, so the list's level is the one thing that can hold obstacles back.
TEST_F(PlacementTest, NoObstacleTemplateAdmittedMeansNoObstacle) {
  Knobs k = With(5, 99, 5, -1);
  k.obstacles = R"({ "difficaltLvl": 3, "platform": "test/obstacle" })";
  PlatformMaker* maker = SpawnRig(k);
  ASSERT_NE(maker, nullptr);
  // Platforms 5, 10, 15, 20 and 25 are candidates but have levels 0 to 2, below the entry's 3, so
  // each passes without an obstacle.
  for (int i = 0; i < 29; ++i) maker->MakePlatform();
  EXPECT_EQ(Count("Fire"), 0u);
  maker->MakePlatform();  // the 30th: level 3
  EXPECT_EQ(Count("Fire"), 1u);
}

// The safe start: no obstacle below the height, and every draw as without it, so the
// platforms lie where they would and the obstacles above it are the same ones.
TEST_F(PlacementTest, NoObstacleLiesBelowTheSafeStartHeightAndTheDrawsStayTheSame) {
  std::vector<std::vector<float>> runs;
  for (const char* fields : {"", R"("safeStartHeight": 10,)"}) {
    SCOPED_TRACE(fields);
    E().DestroyAllObjects();
    SpawnCamera();
    Knobs k = With(1, 99, 0, -1);
    k.makerFields = fields;
    PlatformMaker* maker = SpawnRig(k);
    ASSERT_NE(maker, nullptr);
    // The same draws for both.
    PlatformMaker::random = std::make_unique<platform::GameRandom>(77);
    E().Random().Seed(5);
    std::vector<float> seen;
    for (int i = 0; i < 60; ++i) seen.push_back(maker->MakePlatform()->Object().Position().y);
    E().Frame();
    size_t above = 0;
    for (const platform::SceneObject* o : E().FindWithTag("Fire")) {
      if (*fields) {
        EXPECT_GE(o->Position().y, PlatformMaker::kStartPoint.y + 10);
      }
      if (o->Position().y >= PlatformMaker::kStartPoint.y + 10) {
        ++above;
        seen.push_back(o->Position().y);
      }
    }
    EXPECT_GT(above, 5u);
    // The scene's table order changes as objects go: compare the heights as a set.
    std::sort(seen.begin() + 60, seen.end());
    runs.push_back(seen);
  }
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (size_t i = 0; i < runs[0].size(); ++i) EXPECT_EQ(runs[0][i], runs[1][i]) << i;
}

// Growth with the level: up to the curves' level the same draws make the same obstacles
// as without them; past it an obstacle grows likelier (certain once the chance reaches
// 99) and its sideways movers quicker by the level's share, while a falling one keeps
// its speed.
TEST_F(PlacementTest, ObstaclesGrowLikelierAndQuickerWithTheLevelAndNotBefore) {
  AddTemplate("test/quick", R"({ "name": "Quick", "tag": "Fire", "layer": 9, "components": [
      { "type": "BoxCollider2D", "size": [0.5, 0.5] }, { "type": "Body2D", "bodyType": "Kinematic" },
      { "type": "Addict", "moveSpeed": 1 } ], "children": [
      { "name": "Chaser", "components": [ { "type": "Haunting", "moveSpeed": 2 } ] },
      { "name": "Rock", "components": [ { "type": "Brick", "speedMoveDown": 4 } ] } ] })");
  constexpr int kFrom = 2;
  std::vector<std::vector<int>> withObstacle;  // per run: the platforms that got one
  std::vector<std::vector<float>> heights;     // per run: the platforms' heights
  for (const bool grows : {false, true}) {
    SCOPED_TRACE(grows ? "growing" : "plain");
    E().DestroyAllObjects();
    SpawnCamera();
    Knobs k = With(1, 20, 0, -1);
    k.obstacles = R"({ "difficaltLvl": 0, "platform": "test/quick" })";
    if (grows)
      k.makerFields = R"("obstacleChanceGrowth": { "fromLevel": 2, "perLevel": 20, "most": 79 },
                         "obstacleSpeedGrowth": { "fromLevel": 2, "perLevel": 0.25, "most": 0.6 },)";
    PlatformMaker* maker = SpawnRig(k);
    ASSERT_NE(maker, nullptr);
    PlatformMaker::random = std::make_unique<platform::GameRandom>(77);
    E().Random().Seed(5);
    withObstacle.emplace_back();
    heights.emplace_back();
    for (int i = 0; i < 100; ++i) {
      const auto before = E().FindWithTag("Fire");
      heights.back().push_back(maker->MakePlatform()->Object().Position().y);
      const auto after = E().FindWithTag("Fire");
      if (after.size() == before.size()) {
        // From level 6 on the chance is 20 + 79: certain.
        if (grows) {
          EXPECT_LT(maker->GetDifficaltyLvl(), 6) << "platform " << i + 1;
        }
        continue;
      }
      withObstacle.back().push_back(maker->wasCreatedPlatforms);
      const platform::SceneObject* o = after.back();
      const int level = maker->GetDifficaltyLvl();
      const float pace =
          grows && level > kFrom ? 1.0f + std::min(0.6f, 0.25f * static_cast<float>(level - kFrom))
                                 : 1.0f;
      SCOPED_TRACE("platform " + std::to_string(maker->wasCreatedPlatforms));
      EXPECT_FLOAT_EQ(o->GetComponent<Addict>()->moveSpeed, pace);
      EXPECT_FLOAT_EQ(E().Find(o->Name() + "/Chaser")->GetComponent<Haunting>()->moveSpeed,
                      2 * pace);
      EXPECT_FLOAT_EQ(E().Find(o->Name() + "/Rock")->GetComponent<Brick>()->speedMoveDown, 4);
    }
    E().Frame();
  }
  // Levels 0 to 2 (platforms 1 to 29) alike in both runs: the same platforms, the same
  // obstacles, drawn at 21 in 100.
  auto upTo = [](const std::vector<int>& v, int last) {
    return std::vector<int>(v.begin(), std::upper_bound(v.begin(), v.end(), last));
  };
  EXPECT_EQ(upTo(withObstacle[0], 29), upTo(withObstacle[1], 29));
  EXPECT_EQ(std::vector<float>(heights[0].begin(), heights[0].begin() + 30),
            std::vector<float>(heights[1].begin(), heights[1].begin() + 30));
  EXPECT_GT(upTo(withObstacle[0], 29).size(), 1u);
  EXPECT_LT(upTo(withObstacle[0], 29).size(), 15u);
  EXPECT_LT(withObstacle[0].size(), 40u);
  EXPECT_GT(withObstacle[1].size(), 60u);
}

// The counter is set by hand to jump to high levels, since the level follows from it: platform 600
// has level 60.
TEST_F(PlacementTest, CoinsThinOutWithTheLevelAndStopAtLevelSixtyOne) {
  PlatformMaker* maker = SpawnRig(With(0, 0, 5, 60));
  ASSERT_NE(maker, nullptr);
  // Level 60: r + 60 <= 60 only for r = 0, one in 100.
  maker->wasCreatedPlatforms = 599;
  int coinsAtSixty = 0;
  // The first call makes platform 600, a candidate; the second makes 601, which is no multiple of
  // 5. So at most one coin can come of the two.
  for (int i = 0; i < 2; ++i) {
    const size_t before = Count("Coin");
    maker->MakePlatform();
    coinsAtSixty += static_cast<int>(Count("Coin") - before);
  }
  EXPECT_LE(coinsAtSixty, 1);
  // The next platform is 610 with level 61, where even r = 0 gives 61 > 60. After 500 more the
  // counter stands at 1109, which is level 110.
  maker->wasCreatedPlatforms = 609;
  for (int i = 0; i < 500; ++i) maker->MakePlatform();
  EXPECT_EQ(maker->GetDifficaltyLvl(), 110);
  // Compares the total with the coins from level 60, so one coin among the last 500 platforms
  // would show up here.
  const size_t later = Count("Coin");
  EXPECT_EQ(later, static_cast<size_t>(coinsAtSixty));
}

// Certain chances make every fifth platform bring both items, so 400 platforms give 80 obstacles
// and 80 coins to check.
TEST_F(PlacementTest, ObstaclesAndCoinsLieWithinTwoUnitsInsideTheScreenAndStayPut) {
  PlatformMaker* maker = SpawnRig(With(5, 99, 5, 200));
  ASSERT_NE(maker, nullptr);
  const float right = Helpers::GetScreenBorderX(false);
  int clamped = 0;
  for (int i = 0; i < 400; ++i) {
    const size_t o = Count("Fire"), c = Count("Coin");
    Platform* p = maker->MakePlatform();
    ASSERT_NE(p, nullptr);
    // An ASSERT in a lambda returns from the lambda, not from the test; the loop then goes on with
    // the next check.
    auto check = [&](const char* tag, size_t before, float width) {
      const auto found = E().FindWithTag(tag);
      ASSERT_EQ(found.size(), before + 1) << tag << " at platform " << maker->wasCreatedPlatforms;
      // The list is read as having the newest object last, so the item just made is at the back.
      const platform::SceneObject* item = found.back();
      const Vec3 at = item->Position();
      const Vec3 pl = p->Object().Position();
      EXPECT_EQ(at.z, 0.0f);
      EXPECT_EQ(item->Parent(), nullptr);
      // The margin is the collider's width / 2.5, not half of it: 0.32 for the obstacle 0.8 wide
      // and 0.2 for the coin 0.5 wide.
      EXPECT_LE(std::abs(at.x), right - width / 2.5f + 1e-4f);
      // Height is never corrected for the screen, so this limit holds for clamped items too.
      EXPECT_LE(std::abs(at.y - pl.y), 2.0f + 1e-4f);
      // x is moved only inward, to exactly w from the edge.
      if (std::abs(std::abs(at.x) - (right - width / 2.5f)) < 1e-4f) {
        ++clamped;
      } else {
        // An item that was not moved inward lies in a circle of radius 2 about its platform; for a
        // clamped one x no longer tells what was drawn.
        EXPECT_LE(Distance(at.xy(), pl.xy()), 2.0f + 1e-4f);
      }
      // The templates are called Germ and Coin, four letters each, so a name of 12 characters
      // shows that the item was renamed when it was made.
      EXPECT_EQ(item->Name().size(), 12u);
    };
    if (maker->wasCreatedPlatforms % 5 == 0) {
      check("Fire", o, 0.8f);
      check("Coin", c, 0.5f);
    }
  }
  // Makes sure the clamping branch above was reached at least once; otherwise the edge rule would
  // pass untested.
  EXPECT_GT(clamped, 0);
  // A moving platform would leave them behind: they are nobody's children.
}

// Asks the manager directly, without making platforms, so each change in the shared random source
// comes from GetBooster itself.
TEST_F(PlacementTest, BoosterOffsetThreeSkipsTwoAsksWithoutDrawing) {
  Knobs k = With(0, 0, 0, 0);
  k.boosterOffset = 3;
  k.boosters = R"({ "difficaltLvl": 0, "booster": "test/spring" })";
  SpawnRig(k);
  auto* manager = E().Find("Rig/Boosters")->GetComponent<BoosterManager>();
  // Asks 1 and 2 give nothing and leave the shared source untouched.
  for (int ask = 1; ask <= 2; ++ask) {
    // The source is copied by value before the ask. If the ask drew nothing, the copy and the
    // shared source give the same next number; the comparison itself draws from the shared one, so
    // it is put back afterwards.
    const platform::GameRandom before = *PlatformMaker::random;
    EXPECT_EQ(manager->GetBooster(0), nullptr);
    platform::GameRandom a = before;
    EXPECT_EQ(a.Next(0, 1 << 30), PlatformMaker::random->Next(0, 1 << 30)) << "ask " << ask;
    *PlatformMaker::random = before;
  }
  // From the third ask on each draws: one in three gets a booster, then two asks skip.
  int given = 0, asks = 0;
  while (given < 30) {
    ++asks;
    // The number of this ask counted from the last booster. On the first pass two asks have gone
    // by, so it is 3 and a booster is already possible.
    const int sinceLast = manager->AskedToGive() + 1;
    platform::SceneObject* b = manager->GetBooster(0);
    if (b) {
      ++given;
      EXPECT_GE(sinceLast, 3);
      // Giving a booster sets the count back to 0, which is what makes the next two asks skip
      // again.
      EXPECT_EQ(manager->AskedToGive(), 0);
      EXPECT_EQ(b->Parent(), nullptr);
    }
    // Ends the loop with a failure if boosters stop coming; 30 of them need about 150 asks.
    ASSERT_LT(asks, 2000);
  }
  // About three draws per booster after the two free asks: 5 asks a booster on average.
  EXPECT_NEAR(static_cast<double>(asks) / given, 5.0, 1.5);
}

// The offset is 0 here, so it cannot be the reason for an empty answer: the entry's level 4
// against the asked level 3 is.
TEST_F(PlacementTest, NoBoosterAdmittedDrawsNothingAndTheCountGrows) {
  Knobs k = With(0, 0, 0, 0);
  k.boosters = R"({ "difficaltLvl": 4, "booster": "test/spring" })";
  SpawnRig(k);
  auto* manager = E().Find("Rig/Boosters")->GetComponent<BoosterManager>();
  for (int ask = 1; ask <= 5; ++ask) {
    const platform::GameRandom before = *PlatformMaker::random;
    EXPECT_EQ(manager->GetBooster(3), nullptr);
    platform::GameRandom a = before;
    EXPECT_EQ(a.Next(0, 1 << 30), PlatformMaker::random->Next(0, 1 << 30));
    *PlatformMaker::random = before;
    // Unlike a given booster, an ask that finds nothing admitted leaves the count running: 1, 2,
    // up to 5.
    EXPECT_EQ(manager->AskedToGive(), ask);
  }
}

struct BoosterCase {
  const char* name;
  const char* tpl;
  float reach;  // the platform's new maxJumpHeight
};

class BoosterPlatformTest : public PlacementTest,
                            public ::testing::WithParamInterface<BoosterCase> {};

// Follows one booster from its platform to the next: the platform is hidden, takes over the
// booster's reach and passes it on as the limit for the following platform.
TEST_P(BoosterPlatformTest, ABoosterStandsInForItsPlatformAndSetsTheNextOnesReach) {
  const BoosterCase& c = GetParam();
  Knobs k = With(0, 0, 0, 0);
  k.boosters = std::string(R"({ "difficaltLvl": 0, "booster": ")") + c.tpl + "\" }";
  PlatformMaker* maker = SpawnRig(k);
  ASSERT_NE(maker, nullptr);
  Platform* carrier = nullptr;
  for (int i = 0; i < 200 && !carrier; ++i) {
    Platform* p = maker->MakePlatform();
    // A platform that carries a booster is recognised by canJump being false. The loop stops at
    // the first one, which is why exactly one region is expected further down.
    if (!p->canJump) carrier = p;
  }
  ASSERT_NE(carrier, nullptr) << "no booster in 200 platforms";
  platform::SceneObject* booster = nullptr;
  for (platform::SceneObject* child : carrier->Object().Children())
    if (child->CompareTag("Booster")) booster = child;
  ASSERT_NE(booster, nullptr);
  EXPECT_EQ(booster->LocalPosition(), Vec3(0, 0, 0));
  // Only the visible part is switched off; the platform object itself stays active, as the booster
  // is its child.
  EXPECT_FALSE(carrier->visiblePlatform->ActiveSelf());
  EXPECT_FLOAT_EQ(carrier->maxJumpHeight, c.reach);
  // The path-clearing region lies at the new reach above the platform, at x = 0.
  ASSERT_EQ(Regions(), 1u);
  for (const platform::SceneObject* root : E().Roots())
    if (root->GetComponent<TriggerDestroyObstacle>()) {
      EXPECT_FLOAT_EQ(root->Position().x, 0.0f);
      EXPECT_FLOAT_EQ(root->Position().y, carrier->Object().Position().y + c.reach);
    }
  // The next platform lies within the booster's reach (exactly on it for reach 0).
  const Vec3 at = carrier->Object().Position();
  Platform* next = maker->MakePlatform();
  // With no offset the next platform may carry a booster as well; its position is then not
  // checked.
  if (next->canJump) {
    const Vec3 n = next->Object().Position();
    // A reach of 0 leaves no room for an offset, so the positions are compared exactly and not
    // within a tolerance.
    if (c.reach == 0) {
      EXPECT_EQ(n.x, at.x);
      EXPECT_EQ(n.y, at.y);
    } else {
      EXPECT_LE(Distance(n.xy(), at.xy()), c.reach + 1e-4f);
    }
  }
  // The booster rides with its platform.
  carrier->Object().Translate({0.5f, 1.0f, 0});
  EXPECT_EQ(booster->Position(), carrier->Object().Position());
}

INSTANTIATE_TEST_SUITE_P(Cases, BoosterPlatformTest,
                         ::testing::Values(BoosterCase{"Spring", "test/spring", 7.0f},
                                           BoosterCase{"Shield", "test/shield", 0.0f},
                                           // Without an IBooster: the generator's jumpHeight.
                                           BoosterCase{"Lift", "test/lift", 1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The extra text is pasted after the last component in the JSON, so it has to start with a comma
// or be empty.
struct ClearCase {
  const char* name;
  const char* extra;  // more components on the obstacle's root
  int layer;
  bool removed;
};

class ClearPathTest : public PlacementTest, public ::testing::WithParamInterface<ClearCase> {};

// The region at (0, 3) covers x from -3.5 to 3.5 and y from -5 to 11, so the box at (1, 2) is well
// inside. Whether it survives depends on its layer and components, not on its place.
TEST_P(ClearPathTest, TheRegionRemovesDeadlyObstaclesButNotBricks) {
  const ClearCase& c = GetParam();
  SpawnRig(With(0, 0, 0, 0));
  // Handles are used because both objects may be destroyed during the test; a handle then tests
  // false, where a plain pointer would dangle.
  platform::Handle<platform::SceneObject> region =
      E().Instantiate(*E().GetContent().GetTemplate("test/clear"), {0, 3, 0});
  platform::Handle<platform::SceneObject> thing =
      Spawn("test/thing",
            std::string(R"({ "name": "Thing", "layer": )") + std::to_string(c.layer) +
                R"(, "components": [ { "type": "BoxCollider2D", "size": [0.6, 0.6] },
                { "type": "Body2D", "bodyType": "Kinematic" })" + c.extra + " ] }",
            {1, 2, 0});
  ASSERT_TRUE(thing);
  Steps(2);
  EXPECT_EQ(!thing, c.removed);
  // Its 60 s are counted in game time from its start.
  RunSeconds(59.8);
  EXPECT_TRUE(region);
  RunSeconds(0.4);
  EXPECT_FALSE(region);
}

// Uses the game's own template instead of the test's, because its layer setup is part of what is
// checked: it meets layer 9, but neither 8 nor the default 0.
TEST_F(PlacementTest, TheShippedRegionMeetsOnlyTheObstacleLayerAndStillClears) {
  SpawnRig(With(0, 0, 0, 0));
  const platform::Template* shipped = E().GetContent().GetTemplate("templates/clear_path");
  ASSERT_NE(shipped, nullptr);
  platform::Handle<platform::SceneObject> region = E().Instantiate(*shipped, {0, 3, 0});
  const int layer = region->Layer();
  EXPECT_NE(layer, 0);
  EXPECT_TRUE(E().Physics().LayersCollide(layer, 9));
  EXPECT_FALSE(E().Physics().LayersCollide(layer, 8));
  EXPECT_FALSE(E().Physics().LayersCollide(layer, 0));
  platform::Handle<platform::SceneObject> obstacle =
      E().Instantiate(*E().GetContent().GetTemplate("test/obstacle"), {1, 2, 0});
  Steps(2);
  EXPECT_FALSE(obstacle);
}

TEST_F(PlacementTest, AnOwnLayerOnASharedLayerIsRefusedWithAnError) {
  platform::LogCapture log;
  Spawn("test/shared_region", R"({ "name": "Shared", "components": [
      { "type": "BoxCollider2D", "size": [2, 2], "isTrigger": true },
      { "type": "TriggerDestroyObstacle", "ownLayer": true } ] })");
  EXPECT_TRUE(log.ContainsError("Shared shares layer 0"));
  EXPECT_TRUE(E().Physics().LayersCollide(0, 8));

  // The path in the line is the file's text, quoted: a terminal escape is shown as bytes
  // and a 5000-character name is cut short.
  Spawn("test/long_region", R"({ "name": "\u001b[2J)" + std::string(5000, 'n') + R"(",
      "components": [
      { "type": "BoxCollider2D", "size": [2, 2], "isTrigger": true },
      { "type": "TriggerDestroyObstacle", "ownLayer": true } ] })");
  ASSERT_EQ(log.Lines().back().level, platform::LogLevel::Error);
  const std::string& line = log.Lines().back().text;
  const std::string rest = "... shares layer 0; ownLayer is ignored";
  EXPECT_EQ(line.rfind("\\x1b[2Jnnnn", 0), 0u) << line.substr(0, 40);
  ASSERT_GE(line.size(), rest.size());
  EXPECT_EQ(line.substr(line.size() - rest.size()), rest);
  EXPECT_EQ(line.size(), platform::kExcerptChars + rest.size() - 3);
}

// FallingBrick and DeadlyObstacle share layer 9 and differ in the Brick component alone, so that
// component is what spares the brick.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClearPathTest,
    ::testing::Values(ClearCase{"DeadlyObstacle", "", 9, true},
                      ClearCase{"FallingBrick", R"(, { "type": "Brick" })", 9, false},
                      ClearCase{"Platform", "", 8, false}, ClearCase{"Other", "", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Predicts from the boxes alone whether the new obstacle overlaps a region, then lets physics run
// one step and compares.
TEST_F(PlacementTest, AnObstacleMadeRightAfterABoosterIsClearedWhereItOverlapsThePath) {
  Knobs k = With(1, 99, 0, 0);  // an obstacle on every platform
  k.boosters = R"({ "difficaltLvl": 0, "booster": "test/spring" })";
  PlatformMaker* maker = SpawnRig(k);
  ASSERT_NE(maker, nullptr);
  int cleared = 0, carriers = 0;
  for (int i = 0; i < 80; ++i) {
    Platform* p = maker->MakePlatform();
    if (p->canJump) continue;
    ++carriers;
    // With an obstacle on every platform, the last one in the list belongs to the carrier just
    // made.
    const auto found = E().FindWithTag("Fire");
    ASSERT_FALSE(found.empty());
    platform::Handle<platform::SceneObject> obstacle = found.back();
    // The box is taken before the step, since the obstacle may no longer exist after it.
    const platform::Bounds2D box = obstacle->GetComponent<platform::BoxCollider2D>()->WorldBounds();
    // Regions of earlier boosters may still be alive, so the results are joined over all of them.
    // The comparisons are strict: boxes that merely share an edge do not count as overlapping.
    bool overlaps = false;
    for (const platform::SceneObject* root : E().Roots())
      if (root->GetComponent<TriggerDestroyObstacle>()) {
        const platform::Bounds2D r = root->GetComponent<platform::BoxCollider2D>()->WorldBounds();
        overlaps |= box.min.x < r.max.x && box.max.x > r.min.x && box.min.y < r.max.y &&
                    box.max.y > r.min.y;
      }
    Steps(1);
    EXPECT_EQ(!obstacle, overlaps);
    cleared += !obstacle;
  }
  // Without these two checks the test could pass having seen no booster, or no obstacle in a
  // region's way.
  ASSERT_GT(carriers, 0);
  EXPECT_GT(cleared, 0);
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

// One malformed list entry. The component text stops right after the list's key, so the test can
// add the brackets, the entry and the closing braces.
struct BadListCase {
  const char* name;
  const char* component;  // the manager and its list field
  const char* entry;      // one entry of the list
  const char* mentions;   // what the message must name
};

class BadPlacementListTest : public GameFixture,
                             public ::testing::WithParamInterface<BadListCase> {};

TEST_P(BadPlacementListTest, ABadEntryIsAnErrorNamingTheFileObjectAndField) {
  const BadListCase& c = GetParam();
  // Entries that name test/spring must fail for their own mistake and not for an unknown template,
  // so the template has to exist.
  AddTemplate("test/spring", R"({ "name": "Spring" })");
  const std::string text = std::string(R"({ "object": { "name": "Managers", "components": [ )") +
                           c.component + "[ " + c.entry + " ] } ] } }";
  try {
    E().GetContent().AddTemplateFromText("test/bad_managers", text);
    // Reached when the text was accepted. An exception of another type is not caught below and
    // fails the test too.
    FAIL() << "no error for " << c.entry;
  } catch (const platform::ContentError& e) {
    // The message must lead the reader to the place: the template's name, the object in it, and
    // the field with its index in the list.
    const std::string m = e.what();
    EXPECT_NE(m.find("test/bad_managers"), std::string::npos) << m;
    EXPECT_NE(m.find("Managers"), std::string::npos) << m;
    EXPECT_NE(m.find(c.mentions), std::string::npos) << m;
  }
}

constexpr const char* kBoosters = R"({ "type": "BoosterManager", "boosters": )";
constexpr const char* kObstacles = R"({ "type": "ObstaclesManager", "allObstacles": )";

// The expected path is list[index].field. An entry that is not an object has no field to name, so
// there the path ends at the index.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadPlacementListTest,
    ::testing::Values(
        BadListCase{"BoosterWithoutTemplate", kBoosters, R"({ "difficaltLvl": 1 })",
                    "boosters[0].booster"},
        BadListCase{"BoosterUnknownKey", kBoosters,
                    R"({ "difficaltLvl": 1, "booster": "test/spring", "chance": 3 })",
                    "boosters[0].chance"},
        BadListCase{"BoosterNotAnObject", kBoosters, R"("test/spring")", "boosters[0]"},
        BadListCase{"BoosterLevelNotANumber", kBoosters,
                    R"({ "difficaltLvl": "high", "booster": "test/spring" })",
                    "boosters[0].difficaltLvl"},
        BadListCase{"ObstacleWithoutTemplate", kObstacles, R"({ "difficaltLvl": 0 })",
                    "allObstacles[0].platform"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game_test
