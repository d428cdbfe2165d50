// The platform generator: the starting chain of the game scene, the difficulty levels,
// keeping items inside the screen, the raise of close platforms, retiring, and the start
// of moving platforms.

#include "level/platform_maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "boosters/i_booster.h"
#include "game_test_support.h"
#include "level/moveing.h"
#include "platform/physics2d.h"

namespace game_test {
namespace {

using platform::Vec2;
using platform::Vec3;

class PlatformMakerTest : public GameFixture {
 protected:
  // A generator on its own; `platforms` is the content of its "platforms" list.
  // `fields`: more of its fields, e.g. R"("reachGrowth": { "perLevel": 0.1 },)".
  PlatformMaker* SpawnMaker(const std::string& platforms, bool needInitPlatforms = true,
                            const std::string& fields = "") {
    platform::SceneObject* o =
        Spawn("test/maker", R"({ "name": "Maker", "components": [ { "type": "PlatformMaker", )" +
                                fields + R"( "needInitPlatforms": )" +
                                std::string(needInitPlatforms ? "true" : "false") +
                                R"(, "jumpHeight": 1.5, "platforms": [ )" + platforms + " ] } ] }");
    return o ? o->GetComponent<PlatformMaker>() : nullptr;
  }
  // Two plain templates: "test/level0" (marker 0, 1.3 wide) and "test/level1" (marker 1).
  void AddLevelTemplates() {
    AddTemplate("test/level0",
                PlatformJson("Level0", 1.3f, R"({ "type": "TestTemplateMarker", "id": 0 })"));
    AddTemplate("test/level1",
                PlatformJson("Level1", 1.3f, R"({ "type": "TestTemplateMarker", "id": 1 })"));
  }
  static int MarkerOf(const Platform& p) {
    const auto* m = p.Object().GetComponent<TemplateMarker>();
    return m ? m->id : -1;
  }
  static Vec3 At(const platform::Handle<Platform>& p) { return p->Object().Position(); }
};

TEST_F(PlatformMakerTest, TheGameSceneStartsWithAClimbingChainOfFifty) {
  ASSERT_TRUE(E().LoadSceneNow("Game"));
  E().Frame();
  const auto* maker = E().FindComponent<PlatformMaker>();
  ASSERT_NE(maker, nullptr);
  ASSERT_EQ(maker->platformsInGame.size(), 50u);
  EXPECT_EQ(maker->wasCreatedPlatforms, 50);
  // Eight lowercase letters or digits, a dot and three more.
  auto isRandomName = [](const std::string& n) {
    if (n.size() != 12 || n[8] != '.') return false;
    for (size_t i = 0; i < n.size(); ++i)
      if (i != 8 && !((n[i] >= 'a' && n[i] <= 'z') || (n[i] >= '0' && n[i] <= '9'))) return false;
    return true;
  };
  std::set<std::string> names;
  for (size_t i = 0; i < 50; ++i) {
    SCOPED_TRACE("platform " + std::to_string(i + 1));
    const platform::Handle<Platform>& p = maker->platformsInGame[i];
    ASSERT_TRUE(p);
    // The 50th already falls under the raise of close platforms, which may lower it.
    if (i > 0 && i < 49) {
      EXPECT_GE(At(p).y, At(maker->platformsInGame[i - 1]).y);
    }
    // A booster standing in for the platform gives its own reach (a spring's, a shield's 0).
    float reach = 1.5f;
    for (const platform::SceneObject* child : p->Object().Children())
      if (const IBooster* b = child->GetComponent<IBooster>()) reach = b->CanJampOn();
    EXPECT_EQ(p->maxJumpHeight, reach);
    ASSERT_TRUE(p->visiblePlatform);
    EXPECT_EQ(p->width, p->visiblePlatform->GetComponent<platform::BoxCollider2D>()->size.x);
    EXPECT_TRUE(isRandomName(p->Object().Name())) << p->Object().Name();
    names.insert(p->Object().Name());
    EXPECT_EQ(At(p).z, 0.0f);
  }
  EXPECT_EQ(names.size(), 50u);
}

TEST_F(PlatformMakerTest, TheFirstPlatformLiesWithinReachAboveTheStartPoint) {
  for (int load = 0; load < 12; ++load) {
    SCOPED_TRACE("load " + std::to_string(load));
    ASSERT_TRUE(E().LoadSceneNow("Game"));
    E().Frame();
    const auto* maker = E().FindComponent<PlatformMaker>();
    ASSERT_NE(maker, nullptr);
    const Vec3 first = At(maker->platformsInGame.front());
    EXPECT_GE(first.y, -4.0f);
    EXPECT_LE(first.y, -2.5f);
    EXPECT_LE(Distance(first.xy(), Vec2{0, -4}), 1.5f + 1e-5f);
  }
}

TEST_F(PlatformMakerTest, WithoutNeedInitPlatformsNothingIsMadeAtStart) {
  SpawnCamera();
  AddLevelTemplates();
  PlatformMaker* maker = SpawnMaker(R"({ "difficaltLvl": 0, "platform": "test/level0" })", false);
  ASSERT_NE(maker, nullptr);
  E().Frame();
  EXPECT_TRUE(maker->platformsInGame.empty());
  EXPECT_EQ(maker->wasCreatedPlatforms, 0);
  EXPECT_EQ(E().FindComponent<Platform>(), nullptr);
}

TEST_F(PlatformMakerTest, ALevelOneTemplateCanFirstAppearAsTheTenthPlatform) {
  int tenthIsLevelOne = 0, laterLevelOne = 0;
  constexpr int kLoads = 30;
  for (int load = 0; load < kLoads; ++load) {
    SCOPED_TRACE("load " + std::to_string(load));
    E().DestroyAllObjects();
    SpawnCamera();
    AddLevelTemplates();
    PlatformMaker* maker = SpawnMaker(R"({ "difficaltLvl": 0, "platform": "test/level0" },
                                         { "difficaltLvl": 1, "platform": "test/level1" })");
    ASSERT_NE(maker, nullptr);
    E().Frame();
    ASSERT_EQ(maker->platformsInGame.size(), 50u);
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(MarkerOf(*maker->platformsInGame[i]), 0) << i;
    tenthIsLevelOne += MarkerOf(*maker->platformsInGame[9]) == 1;
    for (size_t i = 10; i < 50; ++i) laterLevelOne += MarkerOf(*maker->platformsInGame[i]) == 1;
    EXPECT_EQ(maker->GetDifficaltyLvl(), 5);
  }
  // Either template is equally likely from the 10th on.
  EXPECT_GT(tenthIsLevelOne, 0);
  EXPECT_LT(tenthIsLevelOne, kLoads);
  EXPECT_NEAR(laterLevelOne / (40.0 * kLoads), 0.5, 0.06);
}

TEST_F(PlatformMakerTest, OnlyLevelZeroTemplatesKeepBeingChosenAtEveryLevel) {
  SpawnCamera();
  AddLevelTemplates();
  AddTemplate("test/other0",
              PlatformJson("Other0", 1.0f, R"({ "type": "TestTemplateMarker", "id": 2 })"));
  PlatformMaker* maker = SpawnMaker(R"({ "difficaltLvl": 0, "platform": "test/level0" },
                                       { "difficaltLvl": 0, "platform": "test/other0" })");
  ASSERT_NE(maker, nullptr);
  E().Frame();
  std::set<int> seen;
  for (int i = 0; i < 100; ++i) {
    Platform* p = maker->MakePlatform();
    ASSERT_NE(p, nullptr) << "platform " << maker->wasCreatedPlatforms;
    if (maker->GetDifficaltyLvl() >= 10) seen.insert(MarkerOf(*p));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 2}));
}

struct ScreenCase {
  const char* name;
  float x;
  float itemWidth;
  float expectedX;
};

class ScreenClampTest : public PlatformMakerTest,
                        public ::testing::WithParamInterface<ScreenCase> {};

// Camera size 8 on the 540 x 960 view: the screen spans x from -4.5 to 4.5; an item 2.5
// wide keeps its centre w = 1 from an edge.
TEST_P(ScreenClampTest, GetPosXInScreenKeepsTheCentreOneFifthOfTheWidthInside) {
  const ScreenCase& c = GetParam();
  SpawnCamera(8.0f);
  ASSERT_FLOAT_EQ(Helpers::GetScreenBorderX(false), 4.5f);
  ASSERT_FLOAT_EQ(Helpers::GetScreenBorderX(true), -4.5f);
  const Vec2 out = PlatformMaker::GetPosXInScreen({c.x, 7.25f}, c.itemWidth);
  EXPECT_FLOAT_EQ(out.x, c.expectedX);
  EXPECT_EQ(out.y, 7.25f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenClampTest,
                         ::testing::Values(ScreenCase{"Inside", 0.5f, 2.5f, 0.5f},
                                           ScreenCase{"JustInsideLeft", -3.5f, 2.5f, -3.5f},
                                           ScreenCase{"JustInsideRight", 3.5f, 2.5f, 3.5f},
                                           ScreenCase{"PastTheLeftEdge", -4.0f, 2.5f, -3.5f},
                                           ScreenCase{"FarPastTheLeftEdge", -30.0f, 2.5f, -3.5f},
                                           ScreenCase{"PastTheRightEdge", 4.2f, 2.5f, 3.5f},
                                           ScreenCase{"ZeroWidthOnTheEdge", 4.5f, 0.0f, 4.5f},
                                           // Wider than the screen: only the left rule applies.
                                           ScreenCase{"TooWideAtTheCentre", 0.0f, 25.0f, 5.5f},
                                           ScreenCase{"TooWideOnTheRight", 3.0f, 25.0f, 5.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where SetNewPos must put the next platform, from the same draw of the engine's random
// source: a point of the disc of the anchor's reach, never below the anchor, inside the
// screen, and from the 50th platform on raised by r - d - 0.2 when closer than r (r
// grown by `grow` when the reach grows with the level).
struct Expected {
  Vec2 at;
  bool close = false;  // nearer to the anchor than its reach
  float raise = 0;     // added to y; negative when d is within 0.2 of the reach
};
Expected PredictNext(const PlatformMaker& maker, platform::EngineRandom rng, float newWidth,
                     float grow = 0) {
  const Platform* anchor = maker.LastPlatform();
  const Vec3 a = anchor ? anchor->Object().Position() : PlatformMaker::kStartPoint;
  const float r = anchor ? anchor->maxJumpHeight : maker.jumpHeight;
  const Vec2 c = rng.InsideUnitCircle() * r;
  Expected e;
  e.at = {PlatformMaker::GetPosXInScreen({a.x + c.x, 0}, newWidth).x, a.y + std::abs(c.y)};
  const float d = Distance(e.at, a.xy());
  e.close = anchor && d < r + grow;
  if (e.close && maker.wasCreatedPlatforms + 1 >= 50) e.raise = (r + grow - d) - 0.2f;
  e.at.y += e.raise;
  return e;
}

TEST_F(PlatformMakerTest, FromTheFiftiethPlatformOnACloseNewPlatformIsRaised) {
  SpawnCamera();
  AddLevelTemplates();
  PlatformMaker* maker = SpawnMaker(R"({ "difficaltLvl": 0, "platform": "test/level0" })", false);
  ASSERT_NE(maker, nullptr);
  E().Frame();
  int closeBefore50 = 0, raised = 0, lowered = 0;
  for (int n = 1; n <= 400; ++n) {
    SCOPED_TRACE("platform " + std::to_string(n));
    const Expected e = PredictNext(*maker, E().Random(), 1.3f);
    Platform* p = maker->MakePlatform();
    ASSERT_NE(p, nullptr);
    const Vec3 at = p->Object().Position();
    EXPECT_NEAR(at.x, e.at.x, 1e-4f);
    EXPECT_NEAR(at.y, e.at.y, 1e-4f);
    if (n < 50) closeBefore50 += e.close;
    raised += e.raise > 0;
    lowered += e.raise < 0;
  }
  // Close platforms before the 50th stayed where they were drawn; later ones were moved,
  // up mostly, slightly down when d was within 0.2 of the reach.
  EXPECT_GT(closeBefore50, 20);
  EXPECT_GT(raised, 100);
  EXPECT_GT(lowered, 20);
}

// A reach that grows with the level spaces the platforms from the same draws by the
// grown reach; the chain climbs faster per platform once it grows.
TEST_F(PlatformMakerTest, AGrowingReachSpacesThePlatformsFartherFromTheSameDraws) {
  SpawnCamera();
  AddLevelTemplates();
  PlatformMaker* maker =
      SpawnMaker(R"({ "difficaltLvl": 0, "platform": "test/level0" })", false,
                 R"("reachGrowth": { "fromLevel": 10, "perLevel": 0.05, "most": 0.4 },)");
  ASSERT_NE(maker, nullptr);
  E().Frame();
  float risePlain = 0, riseGrown = 0, lastY = 0;
  for (int n = 1; n <= 400; ++n) {
    SCOPED_TRACE("platform " + std::to_string(n));
    const int level = n / 10;
    const float grow = level > 10 ? std::min(0.4f, 0.05f * static_cast<float>(level - 10)) : 0;
    const Expected e = PredictNext(*maker, E().Random(), 1.3f, grow);
    Platform* p = maker->MakePlatform();
    ASSERT_NE(p, nullptr);
    const Vec3 at = p->Object().Position();
    EXPECT_NEAR(at.x, e.at.x, 1e-4f);
    EXPECT_NEAR(at.y, e.at.y, 1e-4f);
    if (n > 50 && n <= 100) risePlain += at.y - lastY;
    if (n > 300) riseGrown += at.y - lastY;
    lastY = at.y;
  }
  // 0.4 more reach: each raised platform lies 0.4 higher than it would have.
  EXPECT_GT(riseGrown / 100, risePlain / 50 * 1.2f);
}

TEST_F(PlatformMakerTest, RetiringKeepsTheChainAtFiftyAndTheRetiredLingersSixSeconds) {
  SpawnCamera();
  AddLevelTemplates();
  PlatformMaker* maker = SpawnMaker(R"({ "difficaltLvl": 0, "platform": "test/level0" })");
  ASSERT_NE(maker, nullptr);
  E().Frame();
  platform::Handle<Platform> retired = maker->platformsInGame.front();
  platform::Handle<platform::SceneObject> retiredObject = &retired->Object();
  const float topBefore = At(maker->platformsInGame.back()).y;

  maker->DestroyPlatform(retired.Get());
  ASSERT_EQ(maker->platformsInGame.size(), 50u);
  EXPECT_EQ(maker->wasCreatedPlatforms, 51);
  for (const auto& p : maker->platformsInGame) EXPECT_NE(p.Get(), retired.Get());
  // The replacement is made on top of the highest one (a raise may lower it by < 0.2).
  EXPECT_GT(At(maker->platformsInGame.back()).y, topBefore - 0.2f);

  RunSeconds(5.0);
  EXPECT_TRUE(retiredObject);
  RunSeconds(1.05);
  EXPECT_FALSE(retiredObject);
  EXPECT_EQ(maker->platformsInGame.size(), 50u);
}

TEST_F(PlatformMakerTest, RetiringAnAlreadyRetiredPlatformStillMakesANewOne) {
  SpawnCamera();
  AddLevelTemplates();
  PlatformMaker* maker = SpawnMaker(R"({ "difficaltLvl": 0, "platform": "test/level0" })");
  ASSERT_NE(maker, nullptr);
  E().Frame();
  platform::Handle<Platform> retired = maker->platformsInGame.front();
  platform::Handle<platform::SceneObject> retiredObject = &retired->Object();
  maker->DestroyPlatform(retired.Get());
  RunSeconds(1.0);
  maker->DestroyPlatform(retired.Get());  // it is no longer in the chain
  EXPECT_EQ(maker->wasCreatedPlatforms, 52);
  EXPECT_EQ(maker->platformsInGame.size(), 51u);
  RunSeconds(5.1);  // six seconds after the first retirement
  EXPECT_FALSE(retiredObject);
  RunSeconds(1.5);  // the second, later removal finds nothing left to remove
  EXPECT_EQ(maker->platformsInGame.size(), 51u);
}

struct MoveCase {
  const char* name;
  float x;
  bool moveRight;
  float moveingWidth;
};

class MoveingStartTest : public PlatformMakerTest,
                         public ::testing::WithParamInterface<MoveCase> {};

// Screen from -4.5 to 4.5, platform 1 wide: it starts towards the farther edge and
// travels half the distance from its centre to that edge plus a quarter of its width.
TEST_P(MoveingStartTest, AMovingPlatformStartsTowardsTheFartherEdge) {
  const MoveCase& c = GetParam();
  SpawnCamera(8.0f);
  AddLevelTemplates();
  PlatformMaker* maker = SpawnMaker(R"({ "difficaltLvl": 0, "platform": "test/level0" })", false);
  ASSERT_NE(maker, nullptr);
  E().Frame();
  platform::SceneObject* o =
      Spawn("test/moving", PlatformJson("Moving", 1.0f, R"({ "type": "Moveing" })"), {c.x, 2.0f});
  ASSERT_NE(o, nullptr);
  Platform* p = o->GetComponent<Platform>();
  p->width = 1.0f;
  std::set<int> offsets;
  Moveing* m = o->GetComponent<Moveing>();
  for (int i = 0; i < 300; ++i) {
    m->speed = 1.0f;
    o->SetPosition({c.x, 2.0f, 0});
    maker->InitPlatformVariant(p);
    ASSERT_TRUE(m->IsMoveing());
    ASSERT_EQ(m->MoveRight(), c.moveRight);
    ASSERT_FLOAT_EQ(m->distance, std::abs(c.moveingWidth));
    const float offset = m->speed - 1.0f;
    offsets.insert(static_cast<int>(std::lround(offset * 10)));
    ASSERT_NEAR(offset, static_cast<float>(std::lround(offset * 10)) / 10, 1e-6f);
  }
  // The speed offset is drawn from -4 to 3 tenths, the upper bound of the draw excluded.
  EXPECT_EQ(offsets, (std::set<int>{-4, -3, -2, -1, 0, 1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveingStartTest,
                         ::testing::Values(MoveCase{"InTheMiddleGoesRight", 0.0f, true, -2.5f},
                                           MoveCase{"RightOfTheMiddleGoesLeft", 1.0f, false, 3.0f},
                                           MoveCase{"LeftOfTheMiddleGoesRight", -1.0f, true,
                                                    -3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Movers quicken with the level: the growth adds to the drawn offset (-0.4 to 0.3).
TEST_F(PlatformMakerTest, MovingPlatformsQuickenWithTheLevelOnTopOfTheirDrawnOffset) {
  SpawnCamera(8.0f);
  AddLevelTemplates();
  PlatformMaker* maker =
      SpawnMaker(R"({ "difficaltLvl": 0, "platform": "test/level0" })", false,
                 R"("moverSpeedGrowth": { "fromLevel": 4, "perLevel": 0.1, "most": 0.5 },)");
  ASSERT_NE(maker, nullptr);
  E().Frame();
  platform::SceneObject* o =
      Spawn("test/moving", PlatformJson("Moving", 1.0f, R"({ "type": "Moveing" })"), {0, 2.0f});
  ASSERT_NE(o, nullptr);
  Platform* p = o->GetComponent<Platform>();
  p->width = 1.0f;
  Moveing* m = o->GetComponent<Moveing>();
  struct Case {
    int level;
    float growth;
  };
  for (const Case c : {Case{0, 0.0f}, Case{4, 0.0f}, Case{6, 0.2f}, Case{9, 0.5f}, Case{30, 0.5f}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    maker->wasCreatedPlatforms = 10 * c.level;
    std::set<int> offsets;
    for (int i = 0; i < 200; ++i) {
      m->speed = 1.0f;
      o->SetPosition({0, 2.0f, 0});
      maker->InitPlatformVariant(p);
      const float offset = m->speed - 1.0f - c.growth;
      offsets.insert(static_cast<int>(std::lround(offset * 10)));
      ASSERT_NEAR(offset, static_cast<float>(std::lround(offset * 10)) / 10, 1e-5f);
    }
    EXPECT_EQ(offsets, (std::set<int>{-4, -3, -2, -1, 0, 1, 2, 3}));
  }
}

TEST_F(PlatformMakerTest, EveryMadeMovingPlatformIsStartedAndOthersAreLeftAlone) {
  SpawnCamera();
  AddTemplate("test/moving", PlatformJson("Moving", 1.0f, R"({ "type": "Moveing" })"));
  AddLevelTemplates();
  PlatformMaker* maker = SpawnMaker(R"({ "difficaltLvl": 0, "platform": "test/moving" },
                                       { "difficaltLvl": 0, "platform": "test/level0" })");
  ASSERT_NE(maker, nullptr);
  E().Frame();
  int moving = 0;
  for (const auto& p : maker->platformsInGame) {
    if (const Moveing* m = p->Object().GetComponent<Moveing>()) {
      EXPECT_TRUE(m->IsMoveing());
      ++moving;
    }
  }
  EXPECT_GT(moving, 0);
  EXPECT_LT(moving, 50);
}

}  // namespace
}  // namespace game_test
