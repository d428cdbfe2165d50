// The two shooter variants behind the weapon: Grandma Damn's fireball that crosses the
// screen at the target's height and carries it off, and the Halloween granny's strike in
// place; each with its aimed shot, its empty shot and its cooldown.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "core/helpers.h"
#include "game_test_support.h"
#include "obstacles/damn_granny.h"
#include "obstacles/helloween_granny.h"
#include "obstacles/kill_obj.h"
#include "obstacles/obstacle_trigger.h"
#include "obstacles/weapon.h"

namespace game_test {
namespace {

using platform::Handle;
using platform::SceneObject;
using platform::Vec3;

// A granny at the origin, gravity 0, whose weapon socket carries `shooter` (content
// form, with "test/shell" as its only template).
class ShooterTest : public GameFixture {
 protected:
  void Build(const std::string& shooter) {
    SpawnCamera();
    PlatformMaker::random = std::make_unique<platform::GameRandom>(11);
    AddTemplate("test/shell", R"({ "name": "Shell", "tag": "Shell" })");
    granny_ = Spawn("test/granny", R"({ "name": "Granny", "components": [
        { "type": "Body2D", "bodyType": "Dynamic", "gravityScale": 0 },
        { "type": "PlayerControll", "rb": "Granny", "weapon": "Granny/Socket" } ],
      "children": [
        { "name": "Socket", "position": [0.3, 0.1], "components": [
            { "type": "Weapon", "obstacleTrigger": "Granny/Zone" }, )" +
                                       shooter + R"( ] },
        { "name": "Zone", "components": [
            { "type": "BoxCollider2D", "size": [5.6, 6], "offset": [0, 2.5], "isTrigger": true },
            { "type": "ObstacleTrigger" } ] } ] })");
    ASSERT_NE(granny_, nullptr);
    player_ = granny_->GetComponent<PlayerControll>();
    weapon_ = E().Find("Granny/Socket")->GetComponent<Weapon>();
    E().Frame();
    // She stays where she is: no opening jump carrying the zone away.
    player_->rb->SetType(platform::BodyType::Kinematic);
    player_->rb->SetVelocity({0, 0});
  }
  SceneObject* SpawnTarget(const std::string& name, Vec3 at) {
    return Spawn("test/target_" + name, R"({ "name": ")" + name + R"(", "tag": "Fire",
        "layer": 9, "components": [
        { "type": "BoxCollider2D", "size": [0.5, 0.5] },
        { "type": "Body2D", "bodyType": "Kinematic" }, { "type": "KillObj" } ] })",
                 at);
  }
  std::vector<SceneObject*> Shells() { return E().FindWithTag("Shell"); }
  bool Throw() { return weapon_->ThrowBottle(*player_); }

  SceneObject* granny_ = nullptr;
  PlayerControll* player_ = nullptr;
  Weapon* weapon_ = nullptr;
};

// --- DamnGranny ------------------------------------------------------------------------

class DamnGrannyTest : public ShooterTest {
 protected:
  void SetUp() override {
    ShooterTest::SetUp();
    Build(R"({ "type": "DamnGranny", "shellSpeed": 6, "cdTime": 0.3,
               "shellPrefabs": [ "test/shell" ], "shellInitPosition": "Granny/Socket" })");
  }
  // Where a crossing starts and ends: 2 units beyond the screen's edges.
  static float Edge() { return Helpers::GetScreenBorderX(false) + DamnGranny::kBeyondEdge; }
};

TEST_F(DamnGrannyTest, TheShellCrossesAtTheTargetsHeightPicksItUpAsItPassesAndCarriesItOff) {
  // One target on each side of the middle, thrown at in turn: whichever side each shell
  // starts from, it passes its target on the way.
  for (float x : {-1.2f, 1.2f}) {
    Handle<SceneObject> target = SpawnTarget("T" + std::to_string(x), {x, 3});
    Steps(1);
    const int64_t hits = Weapon::shellHits;
    ASSERT_TRUE(Throw());
    ASSERT_EQ(Shells().size(), 1u);
    Handle<SceneObject> shell = Shells()[0];
    const Vec3 start = shell->Position();
    // Placed beyond the edge, then moved once inside the throw.
    ASSERT_NEAR(std::abs(start.x), Edge(), 0.2f);
    EXPECT_NEAR(start.y, 3.0f, 1e-4f) << "at the target's height";
    const bool leftwards = start.x > 0;
    EXPECT_EQ(shell->LocalScale().x < 0, leftwards) << "mirrored only when flying leftwards";

    KillObj* ko = target->GetComponent<KillObj>();
    bool pickedUp = false;
    for (int f = 0; f < 200 && shell; ++f) {
      E().Frame();
      if (!shell || !target) break;
      const bool passed = leftwards ? shell->Position().x < x : shell->Position().x > x;
      if (!pickedUp && passed) {
        // Picked up in the first frame in which the shell is past it.
        EXPECT_EQ(target->Parent(), shell.Get());
        EXPECT_FALSE(ko->canKill);
        pickedUp = true;
      } else if (!pickedUp) {
        EXPECT_TRUE(ko->canKill);
        EXPECT_EQ(target->Parent(), nullptr);
      } else {
        EXPECT_GT(std::abs(target->Position().x - x), 0.0f) << "it rides on with the shell";
      }
    }
    E().Frame();
    EXPECT_TRUE(pickedUp);
    EXPECT_FALSE(shell) << "the shell goes beyond the far edge";
    EXPECT_FALSE(target) << "and takes the target with it";
    EXPECT_EQ(Weapon::shellHits, hits + 1);
    RunSeconds(0.35);
  }
}

TEST_F(DamnGrannyTest, ATargetGoneBeforeThePickUpEndsTheFlightMidScreen) {
  Handle<SceneObject> target = SpawnTarget("T", {0, 3});
  Steps(1);
  ASSERT_TRUE(Throw());
  Handle<SceneObject> shell = Shells()[0];
  E().Frame();
  E().Destroy(target.Get());
  E().Frame();
  E().Frame();
  EXPECT_FALSE(shell);
}

TEST_F(DamnGrannyTest, AnEmptyShotCrossesAtAHeightWithinTheZoneAndTheCooldownRefusesThrows) {
  ASSERT_TRUE(Throw());
  ASSERT_EQ(Shells().size(), 1u);
  Handle<SceneObject> shell = Shells()[0];
  const Vec3 start = shell->Position();
  const platform::Bounds2D zone =
      E().Find("Granny/Zone")->GetComponent<platform::BoxCollider2D>()->WorldBounds();
  EXPECT_NEAR(std::abs(start.x), Edge(), 0.2f);
  EXPECT_GE(start.y, zone.min.y);
  EXPECT_LE(start.y, zone.max.y);
  RunSeconds(0.1);
  EXPECT_FALSE(Throw()) << "cooling down";
  EXPECT_EQ(Shells().size(), 1u);
  RunSeconds(0.25);
  EXPECT_TRUE(Throw()) << "ready again after 0.3 s";
  // The first shell crosses 2 x Edge() at 6 units/s and is then removed.
  const double crossing = 2.0 * Edge() / 6.0;
  RunSeconds(crossing);
  EXPECT_FALSE(shell);
}

// --- HelloweenGranny -------------------------------------------------------------------

class HelloweenGrannyTest : public ShooterTest {
 protected:
  void SetUp() override {
    ShooterTest::SetUp();
    Build(R"({ "type": "HelloweenGranny", "cdTime": 0.3,
               "shellPrefabs": [ "test/shell" ], "shellInitPosition": "Granny/Socket" })");
    shooter_ = E().Find("Granny/Socket")->GetComponent<HelloweenGranny>();
  }
  HelloweenGranny* shooter_ = nullptr;
};

TEST_F(HelloweenGrannyTest, TheStrikeShowsAShellOnTheTargetWhichStaysDeadlyForHalfASecond) {
  Handle<SceneObject> target = SpawnTarget("T", {1, 3});
  Steps(1);
  ASSERT_TRUE(Throw());
  ASSERT_EQ(Shells().size(), 1u);
  Handle<SceneObject> shell = Shells()[0];
  EXPECT_NEAR(shell->Position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(shell->Position().y, 3.0f, 1e-4f);
  RunSeconds(0.4);
  ASSERT_TRUE(target);
  EXPECT_TRUE(target->GetComponent<KillObj>()->canKill);
  RunSeconds(0.2);
  EXPECT_FALSE(target);
  EXPECT_TRUE(shell);
  RunSeconds(0.5);
  EXPECT_FALSE(shell);
}

TEST_F(HelloweenGrannyTest, EmptyShotsLandWithinTheScreensWholeUnitsAndLastTwoSeconds) {
  // The camera's view is 5.625 wide: edges at -2.81 and 2.81, truncated to -2 and 2.
  std::set<int> dxs, dys;
  for (int i = 0; i < 40; ++i) {
    const Vec3 base = E().Find("Granny/Socket")->Position();
    ASSERT_TRUE(Throw());
    SceneObject* newest = nullptr;
    for (SceneObject* s : Shells()) newest = s;  // created last
    ASSERT_NE(newest, nullptr);
    const float dx = newest->Position().x - base.x, dy = newest->Position().y - base.y;
    EXPECT_NEAR(dx, std::round(dx), 1e-4f);
    EXPECT_NEAR(dy, std::round(dy), 1e-4f);
    dxs.insert(static_cast<int>(std::round(dx)));
    dys.insert(static_cast<int>(std::round(dy)));
    RunSeconds(0.35);
  }
  EXPECT_EQ(dxs, (std::set<int>{-2, -1, 0, 1}));
  EXPECT_EQ(*dys.begin(), -3);
  EXPECT_EQ(*dys.rbegin(), 6);
  const size_t shown = Shells().size();
  EXPECT_GE(shown, 5u);
  EXPECT_LE(shown, 6u) << "each empty shell goes 2 s after its throw";
}

TEST_F(HelloweenGrannyTest, AThrowAtATargetAlreadyGoneMakesTheEmptyShotAndOneCooldown) {
  SceneObject* target = SpawnTarget("T", {1, 3});
  E().Destroy(target);  // gone, its memory lives until the frame's end
  shooter_->MakeShot(*target);
  EXPECT_TRUE(shooter_->IsInCD());
  ASSERT_EQ(Shells().size(), 1u);
  RunSeconds(0.35);
  EXPECT_FALSE(shooter_->IsInCD()) << "one cooldown, not two";
  RunSeconds(1.7);
  EXPECT_TRUE(Shells().empty()) << "the empty shot's shell lasts 2 s";
}

}  // namespace
}  // namespace game_test
