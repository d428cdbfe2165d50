// The obstacles' components: the deadly touch and the disarm, the patrol and its turning
// points, the falling brick with its danger sign, the chase, the spin.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/helpers.h"
#include "game_test_support.h"
#include "obstacles/addict.h"
#include "obstacles/brick.h"
#include "obstacles/haunting.h"
#include "obstacles/kill_obj.h"
#include "obstacles/rotation.h"
#include "platform/physics2d.h"

namespace game_test {
namespace {

using platform::Vec3;

class ObstacleTest : public GameFixture {
 protected:
  // The character without art; gravity 0, so it stays where the test puts it.
  PlayerControll* SpawnGranny(Vec3 at) {
    platform::SceneObject* o = Spawn("test/granny", R"({ "name": "Granny", "components": [
        { "type": "Body2D", "bodyType": "Dynamic", "gravityScale": 0 },
        { "type": "PlayerControll", "rb": "Granny" } ],
      "children": [
        { "name": "Shape", "tag": "PlayerShape", "components": [
            { "type": "BoxCollider2D", "size": [0.5, 0.9], "isTrigger": true },
            { "type": "PlayerShape", "playerControll": "Granny" } ] } ] })",
                                     at);
    return o ? o->GetComponent<PlayerControll>() : nullptr;
  }
  // A deadly obstacle as the templates build one, with `extra` components on its root.
  platform::SceneObject* SpawnObstacle(Vec3 at, const std::string& extra = "",
                                       const std::string& size = "[0.8, 0.8]") {
    return Spawn("test/obstacle", R"({ "name": "Obstacle", "tag": "Fire", "layer": 9,
        "components": [ { "type": "BoxCollider2D", "size": )" +
                                      size + R"( },
          { "type": "Body2D", "bodyType": "Kinematic" },
          { "type": "KillObj" })" + (extra.empty() ? "" : ", " + extra) +
                                      " ] }",
                 at);
  }
  static float X(const platform::SceneObject& o) { return o.Position().x; }
};

// --- the deadly touch -----------------------------------------------------------------

struct TouchCase {
  const char* name;
  bool invulnerable;
  bool disarmed;
  const char* tag;  // of the touching collider
  bool dies;
};

class TouchTest : public ObstacleTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchTest, OnlyAnArmedObstacleTouchingTheShapeKillsAndOnlyTheVulnerable) {
  const TouchCase& c = GetParam();
  SpawnCamera();
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  p->Object().FindChild("Shape")->SetTag(c.tag);
  Steps(2);
  PlayerControll::isInvulnerability = c.invulnerable;
  platform::SceneObject* o = SpawnObstacle({3, 0});
  if (c.disarmed) o->GetComponent<KillObj>()->DestroyByJumpOver();
  o->GetComponent<platform::Body2D>()->SetGravityScale(0);
  o->SetPosition({0.2f, 0.1f, 0});
  Steps(3);
  EXPECT_EQ(PlayerControll::playerState == PlayerState::Dead, c.dies);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchTest,
    ::testing::Values(TouchCase{"Armed", false, false, "PlayerShape", true},
                      TouchCase{"Invulnerable", true, false, "PlayerShape", false},
                      TouchCase{"Disarmed", false, true, "PlayerShape", false},
                      TouchCase{"NotTheShape", false, false, "PlayerJumpArea", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObstacleTest, OnlyTheBeginningOfAnOverlapCounts) {
  SpawnCamera();
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  Steps(2);
  PlayerControll::isInvulnerability = true;
  SpawnObstacle({0.1f, 0});
  Steps(3);
  // Still overlapping when the shield ends: no new beginning, no death.
  PlayerControll::isInvulnerability = false;
  Steps(20);
  EXPECT_EQ(PlayerControll::playerState, PlayerState::Alive);
}

TEST_F(ObstacleTest, ADisarmedObstacleFallsBlocksNothingAndTumblesAway) {
  SpawnCamera();
  platform::SceneObject* o = SpawnObstacle({1, 2});
  // A solid box below it: a disarmed obstacle passes through.
  Spawn("test/floor", R"({ "name": "Floor", "components": [
      { "type": "BoxCollider2D", "size": [6, 0.5] } ] })",
        {0, 1});
  Steps(10);
  EXPECT_FLOAT_EQ(o->Position().y, 2.0f);
  KillObj* k = o->GetComponent<KillObj>();
  k->DestroyByJumpOver();
  EXPECT_FALSE(k->canKill);
  EXPECT_EQ(o->GetComponent<platform::Body2D>()->Type(), platform::BodyType::Dynamic);
  EXPECT_TRUE(o->GetComponent<platform::BoxCollider2D>()->IsTrigger());
  RunSeconds(1.5);
  EXPECT_LT(o->Position().y, 0.0f);  // through the floor
  EXPECT_GT(X(*o), 1.0f);            // pushed away from the middle
  EXPECT_NE(o->LocalEuler().z, 0.0f);
}

// --- patrol ------------------------------------------------------------------------------

TEST_F(ObstacleTest, APatrolTurnsAtTheCollidersWidthOverOnePointFiveFromTheEdges) {
  SpawnCamera(8.0f);  // edges at -4.5 and 4.5
  platform::SceneObject* o =
      SpawnObstacle({0, 0}, R"({ "type": "Addict", "bc2d": "Obstacle", "moveSpeed": 3 })",
                    "[3, 0.5]");
  Addict* a = o->GetComponent<Addict>();
  E().Frame();  // start: the patrol's first step
  EXPECT_FLOAT_EQ(a->RightX(), 2.5f);
  EXPECT_FLOAT_EQ(a->LeftX(), -2.5f);
  float maxX = -1e9f, minX = 1e9f;
  int turns = 0;
  for (int i = 0; i < 60 * 5; ++i) {
    const float before = X(*o);
    const bool facedRight = o->LocalScale().x > 0;
    E().Frame();
    maxX = std::max(maxX, X(*o));
    minX = std::min(minX, X(*o));
    if (facedRight != (o->LocalScale().x > 0)) {
      // It turns on the frame after it reached the turning point, mirrored.
      ++turns;
      EXPECT_GE(std::abs(before), 2.5f) << "turned at " << before;
    }
  }
  EXPECT_GE(turns, 2);
  // It overshoots a turning point by at most one frame's move (3 / 60).
  EXPECT_NEAR(maxX, 2.5f, 0.05f + 1e-4f);
  EXPECT_NEAR(minX, -2.5f, 0.05f + 1e-4f);
  EXPECT_EQ(o->Position().y, 0.0f);
}

TEST_F(ObstacleTest, APatrolMovesAtItsSpeedAndOneStartingBeyondTheRightPointHeadsLeft) {
  SpawnCamera(8.0f);
  platform::SceneObject* o = SpawnObstacle(
      {4, 0}, R"({ "type": "Addict", "bc2d": "Obstacle", "moveSpeed": 2 })", "[3, 0.5]");
  E().Frame();
  EXPECT_LT(o->LocalScale().x, 0.0f);  // mirrored at once
  const float x0 = X(*o);
  RunSeconds(0.5);
  EXPECT_NEAR(X(*o), x0 - 1.0f, 0.05f);
}

TEST_F(ObstacleTest, APatrolTooWideForTheScreenStaysPutInsteadOfHanging) {
  SpawnCamera();  // edges at +-2.8125; a collider 6 wide puts leftX at 1.19, rightX at -1.19
  platform::SceneObject* o = SpawnObstacle(
      {0.5f, 0}, R"({ "type": "Addict", "bc2d": "Obstacle", "moveSpeed": 2 })", "[6, 0.5]");
  Addict* a = o->GetComponent<Addict>();
  E().Frame();
  ASSERT_GT(a->LeftX(), a->RightX());
  RunSeconds(0.5);
  EXPECT_FLOAT_EQ(o->Position().x, 0.5f);
}

// --- falling brick -----------------------------------------------------------------------

class BrickTest : public ObstacleTest {
 protected:
  // The brick with its danger sign as a child; the sign's collider is 0.6 high.
  platform::SceneObject* SpawnBrick(Vec3 at, float speedMoveDown = 5.0f) {
    return Spawn("test/brick", R"({ "name": "Brick", "tag": "Fire", "layer": 9,
        "components": [ { "type": "BoxCollider2D", "size": [0.8, 0.6] },
          { "type": "Body2D", "bodyType": "Kinematic" }, { "type": "KillObj" },
          { "type": "Brick", "speedMoveDown": )" +
                                   std::to_string(speedMoveDown) + R"(,
            "wisualDangerous": "Brick/Sign", "wisualDangerousBC": "Brick/Sign" } ],
        "children": [ { "name": "Sign", "components": [
          { "type": "BoxCollider2D", "size": [0.6, 0.6], "isTrigger": true } ] } ] })",
                 at);
  }
};

TEST_F(BrickTest, ItFallsFifteenUnitsASecondFromPointTwoSecondsOn) {
  SpawnCamera();
  platform::SceneObject* b = SpawnBrick({0.5f, 100});
  E().Frame();  // start
  RunSeconds(0.18);
  EXPECT_FLOAT_EQ(b->Position().y, 100.0f);
  RunSeconds(0.1);
  const float y0 = b->Position().y;
  EXPECT_LT(y0, 100.0f);
  RunSeconds(1.0);
  EXPECT_NEAR(y0 - b->Position().y, 15.0f, 0.3f);
  EXPECT_FLOAT_EQ(b->Position().x, 0.5f);
}

TEST_F(BrickTest, TheSignShowsAtTheTopOfTheViewWhileTheBrickIsWithinTwentyEightAbove) {
  SpawnCamera();  // the view's top at y = 5, the sign's line at 5 - 0.3
  platform::SceneObject* b = SpawnBrick({-1, 40}, 1.0f / 3.0f);  // 1 unit per second
  platform::SceneObject* sign = E().Find("Brick/Sign");
  E().Frame();
  EXPECT_FLOAT_EQ(b->GetComponent<Brick>()->WisualDangerousheightOffset(), 0.3f);
  RunSeconds(0.3);
  EXPECT_FALSE(sign->ActiveSelf());
  struct Check {
    float brickY;
    bool shown;
  };
  const float line = 4.7f;
  for (const Check c : {Check{line + 28.5f, false}, Check{line + 27.5f, true},
                        Check{line + 3.0f, true}, Check{line - 0.2f, false}}) {
    SCOPED_TRACE(c.brickY);
    b->SetPosition({-1, c.brickY, 0});
    b->GetComponent<Brick>()->MoveDangerousIcon();
    EXPECT_EQ(sign->ActiveSelf(), c.shown);
    if (c.shown) {
      EXPECT_FLOAT_EQ(sign->Position().y, line);
      EXPECT_FLOAT_EQ(sign->Position().x, -1.0f);
    }
  }
  // Following the brick sideways while shown.
  b->SetPosition({1.5f, line + 10, 0});
  E().Frame();
  EXPECT_TRUE(sign->ActiveSelf());
  EXPECT_FLOAT_EQ(sign->Position().x, 1.5f);
  EXPECT_FLOAT_EQ(sign->Position().y, line);
}

// --- chase -------------------------------------------------------------------------------

struct ChaseCase {
  const char* name;
  float playerX;
  float startX;
  float expectedAfterOneSecond;
};

class ChaseTest : public ObstacleTest, public ::testing::WithParamInterface<ChaseCase> {};

TEST_P(ChaseTest, ItClosesInSidewaysAtItsSpeedAndStopsWithinPointOne) {
  const ChaseCase& c = GetParam();
  SpawnCamera();
  platform::SceneObject* o =
      SpawnObstacle({c.startX, 3}, R"({ "type": "Haunting", "moveSpeed": 1.5 })");
  E().Frame();
  PlayerControll::xPos = c.playerX;
  // 50 fixed steps: one second of game time.
  Steps(50);
  EXPECT_NEAR(X(*o), c.expectedAfterOneSecond, 1e-3f);
  EXPECT_FLOAT_EQ(o->Position().y, 3.0f);
  EXPECT_EQ(o->Position().z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChaseTest,
                         ::testing::Values(ChaseCase{"FarRight", 2.0f, -2.0f, -0.5f},
                                           ChaseCase{"FarLeft", -2.0f, 2.0f, 0.5f},
                                           ChaseCase{"WithinPointOne", 0.09f, 0.0f, 0.0f},
                                           // 0.03 a step: at 0.9 it is still a hair
                                           // over 0.1 away, one more step ends 0.07 short.
                                           ChaseCase{"CloseBy", 1.0f, 0.0f, 0.93f}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- spin --------------------------------------------------------------------------------

TEST_F(ObstacleTest, ASpinTurnsOneDegreeAFrameWhateverTheFrameRate) {
  for (const float fps : {60.0f, 30.0f}) {
    SCOPED_TRACE(fps);
    E().DestroyAllObjects();
    platform::SceneObject* o = Spawn("test/spin", R"({ "name": "Spin", "components": [
        { "type": "Rotation" } ] })");
    E().Frame(1.0f / fps);  // start
    const float y0 = o->LocalEuler().y;
    for (int i = 0; i < static_cast<int>(fps); ++i) E().Frame(1.0f / fps);
    EXPECT_NEAR(o->LocalEuler().y - y0, fps, 1e-3f);  // degrees in one second
  }
}

TEST_F(ObstacleTest, ASpinTurnsAboutTheObjectsOwnVerticalAxisOnTopOfItsTilt) {
  platform::SceneObject* o = Spawn("test/spin", R"({ "name": "Spin",
      "components": [ { "type": "Rotation", "angle": 89 } ] })");
  o->SetLocalEuler({0, 0, 30});  // copies come unrotated
  E().Frame();  // start: 90 degrees after the first update
  // The tilted object's own up axis stays where it was; its right axis turns to face
  // the camera's depth.
  const platform::Affine start = platform::Affine::FromTRS({}, {0, 0, 30}, {1, 1, 1});
  const platform::Affine now = platform::Affine::FromTRS({}, o->LocalEuler(), {1, 1, 1});
  EXPECT_NEAR(now.c1.x, start.c1.x, 1e-4f);
  EXPECT_NEAR(now.c1.y, start.c1.y, 1e-4f);
  EXPECT_NEAR(now.c0.z, -1.0f, 1e-4f);
  EXPECT_EQ(o->GetComponent<Rotation>()->startQ, Vec3(0, 0, 30));
  // The helper agrees with composing the turn by hand, for a tilt in two axes too.
  const Vec3 e = SpinAboutOwnY({20, 10, 30}, 50);
  const platform::Affine want = platform::Affine::FromTRS({}, {20, 10, 30}, {1, 1, 1}) *
                                platform::Affine::FromTRS({}, {0, 50, 0}, {1, 1, 1});
  const platform::Affine got = platform::Affine::FromTRS({}, e, {1, 1, 1});
  for (auto [a, b] : {std::pair{want.c0, got.c0}, {want.c1, got.c1}, {want.c2, got.c2}}) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
  }
}

}  // namespace
}  // namespace game_test
