// The weapon: the target zone's order and its dead entries, the throw and its cooldown,
// aimed shells that follow and remove their target, empty shots, and what is hidden
// while the shooter cools down.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game_test_support.h"
#include "obstacles/default_granny.h"
#include "obstacles/obstacle_trigger.h"
#include "obstacles/weapon.h"
#include "platform/physics2d.h"

namespace game_test {
namespace {

using platform::Handle;
using platform::SceneObject;
using platform::Vec3;

// Every test starts from the same scene: the character with a weapon socket and a trigger zone as
// children. The zone's box is 4 by 6 with its centre 2.5 up, so it covers x from -2 to 2 and y
// from -0.5 to 5.5 around its object. Target positions in the tests are chosen against these
// edges.
class WeaponTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    SpawnCamera();
    // The shared random source draws the shell templates.
    PlatformMaker::random = std::make_unique<platform::GameRandom>(7);
    // The shell template has no component, so nothing in it moves it; the tag is what the tests
    // find and count it by.
    AddTemplate("test/shell", R"({ "name": "Shell", "tag": "Shell" })");
    // A hit leaves one of these for 0.3 s, which lets a test count hits by tag and then see the
    // effect disappear.
    AddTemplate("test/pop", R"({ "name": "Pop", "tag": "Pop",
        "components": [ { "type": "HitEffect", "lifetime": 0.3 } ] })");
    // The character with its weapon and zone as the game scene has them; gravity 0.
    granny_ = Spawn("test/granny", R"({ "name": "Granny", "components": [
        { "type": "Body2D", "bodyType": "Dynamic", "gravityScale": 0 },
        { "type": "PlayerControll", "rb": "Granny", "weapon": "Granny/Socket" } ],
      "children": [
        { "name": "Socket", "position": [0.3, 0.1], "components": [
            { "type": "Weapon", "obstacleTrigger": "Granny/Zone" },
            { "type": "DefaultGranny", "shellSpeed": 6, "cdTime": 0.3,
              "shellPrefabs": [ "test/shell" ], "shellInitPosition": "Granny/Socket",
              "goToHidInCd": "Granny/Socket/Held", "hitEffect": "test/pop" } ],
          "children": [ { "name": "Held" } ] },
        { "name": "Zone", "components": [
            { "type": "BoxCollider2D", "size": [4, 6], "offset": [0, 2.5], "isTrigger": true },
            { "type": "ObstacleTrigger" } ] } ] })");
    ASSERT_NE(granny_, nullptr);
    player_ = granny_->GetComponent<PlayerControll>();
    weapon_ = E().Find("Granny/Socket")->GetComponent<Weapon>();
    shooter_ = E().Find("Granny/Socket")->GetComponent<DefaultGranny>();
    zone_ = E().Find("Granny/Zone")->GetComponent<ObstacleTrigger>();
    held_ = E().Find("Granny/Socket/Held");
    E().Frame();
  }

  // The name goes into both the template path and the JSON, so each target needs its own name. The
  // tag decides whether the zone lists it, and layer 9 is the one a zone on its own layer still
  // meets. Tests keep the result in a Handle, which turns false once the object is destroyed.
  SceneObject* SpawnTarget(const std::string& name, Vec3 at, const std::string& tag = "Fire") {
    return Spawn("test/target_" + name, R"({ "name": ")" + name + R"(", "tag": ")" + tag +
                                            R"(", "layer": 9, "components": [
        { "type": "BoxCollider2D", "size": [0.5, 0.5] },
        { "type": "Body2D", "bodyType": "Kinematic" } ] })",
                 at);
  }
  size_t Shells() { return E().FindWithTag("Shell").size(); }
  // Goes through the weapon, as the game does, and returns false while the cooldown refuses the
  // throw.
  bool Throw() { return weapon_->ThrowBottle(*player_); }

  SceneObject* granny_ = nullptr;
  PlayerControll* player_ = nullptr;
  Weapon* weapon_ = nullptr;
  DefaultGranny* shooter_ = nullptr;
  ObstacleTrigger* zone_ = nullptr;
  SceneObject* held_ = nullptr;
};

TEST_F(WeaponTest, TheZoneListsFireObstaclesInTheOrderTheyEnteredAndDropsThoseThatLeave) {
  // A step between the two spawns makes A enter before B, so the expected order does not depend on
  // how one step sorts its contacts.
  Handle<SceneObject> a = SpawnTarget("A", {0, 2});
  Steps(1);
  Handle<SceneObject> b = SpawnTarget("B", {1, 3});
  // This one is well inside the zone but has another tag, so a count of two shows that the tag is
  // checked.
  SpawnTarget("Other", {-1, 3}, "Untagged");
  Steps(1);
  ASSERT_EQ(zone_->objInZone.size(), 2u);
  EXPECT_EQ(zone_->objInZone[0].Get(), a.Get());
  EXPECT_EQ(zone_->objInZone[1].Get(), b.Get());
  b->SetPosition({0, 20, 0});  // out of the zone
  Steps(1);
  ASSERT_EQ(zone_->objInZone.size(), 1u);
  EXPECT_EQ(zone_->objInZone[0].Get(), a.Get());
}

TEST_F(WeaponTest, AZoneOnItsOwnLayerMeetsOnlyTheObstacleLayer) {
  // Placed at x = 20, far from the character's own zone, so neither zone can see the other's
  // objects.
  platform::SceneObject* zone = Spawn("test/own_zone", R"({ "name": "OwnZone", "layer": 10,
      "components": [ { "type": "BoxCollider2D", "size": [4, 4], "isTrigger": true },
                      { "type": "ObstacleTrigger", "ownLayer": true } ] })",
                                      {20, 0});
  ASSERT_NE(zone, nullptr);
  EXPECT_FALSE(E().Physics().LayersCollide(10, 8));
  EXPECT_FALSE(E().Physics().LayersCollide(10, 0));
  EXPECT_TRUE(E().Physics().LayersCollide(10, 9));
  // The plank sits in the middle of the zone, so only the layer rule can keep it out of the pair
  // count.
  Spawn("test/platform_in_zone", R"({ "name": "Plank", "layer": 8, "components": [
      { "type": "BoxCollider2D", "size": [1, 0.2] } ] })",
        {20, 0});
  Handle<SceneObject> a = SpawnTarget("A", {20.5f, 1});
  Steps(2);
  const auto* own = zone->GetComponent<ObstacleTrigger>();
  ASSERT_EQ(own->objInZone.size(), 1u);
  EXPECT_EQ(own->objInZone[0].Get(), a.Get());
  // The zone and the obstacle are the only pair there: the plank is never tested.
  EXPECT_EQ(E().Physics().TriggerPairCount(), 1u);
}

TEST_F(WeaponTest, ThrowsAimAtTheLastEnteredFirstThenAtTheOtherAfterTheCooldown) {
  Handle<SceneObject> a = SpawnTarget("A", {0, 4});
  Steps(1);
  Handle<SceneObject> b = SpawnTarget("B", {1, 4});
  Steps(1);
  ASSERT_TRUE(Throw());
  // B entered last and is taken off the list at the throw, not at the hit, so A is already the
  // only entry while B's shell is still flying.
  ASSERT_EQ(zone_->objInZone.size(), 1u);
  EXPECT_EQ(zone_->objInZone[0].Get(), a.Get());
  // 0.1 s later the cooldown refuses a throw and leaves the list as it is.
  RunSeconds(0.1);
  EXPECT_FALSE(Throw());
  EXPECT_EQ(zone_->objInZone.size(), 1u);
  // 0.1 s and 0.25 s make 0.35 s, just past the 0.3 s cooldown.
  RunSeconds(0.25);
  ASSERT_TRUE(Throw());
  EXPECT_TRUE(zone_->objInZone.empty());
  // Both shells arrive; b, shot first, goes first.
  bool bFirst = false;
  // Stops when both are gone or after 120 frames. Looking after every frame is what shows the
  // order: B must be seen gone while A still lives.
  for (int i = 0; i < 120 && (a || b); ++i) {
    E().Frame();
    if (!b && a) bFirst = true;
  }
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_TRUE(bFirst);
  EXPECT_EQ(Shells(), 0u);
  EXPECT_EQ(E().FindWithTag("Pop").size(), 2u);
  RunSeconds(0.4);
  EXPECT_EQ(E().FindWithTag("Pop").size(), 0u);
}

TEST_F(WeaponTest, ADeadEntryIsSkippedAndTheThrowGoesToTheNextLiveOne) {
  Handle<SceneObject> a = SpawnTarget("A", {0, 4});
  Steps(1);
  Handle<SceneObject> b = SpawnTarget("B", {1, 4});
  Steps(1);
  E().Destroy(b.Get());  // removed while listed: no exit is reported
  Steps(1);
  // The throw passes over the dead B and takes A, and both entries leave the list.
  ASSERT_TRUE(Throw());
  EXPECT_TRUE(zone_->objInZone.empty());
  // Long enough for the shell to reach A and for the cooldown to end, so that the next throw is
  // accepted.
  RunSeconds(1.5);
  EXPECT_FALSE(a);
  // Only dead entries left: an empty shot.
  Handle<SceneObject> c = SpawnTarget("C", {-1, 4});
  Steps(1);
  E().Destroy(c.Get());
  Steps(1);
  // Read after A's hit has been counted, so any later change could only come from the empty shot.
  const int64_t hits = Weapon::shellHits;
  ASSERT_TRUE(Throw());
  EXPECT_EQ(Shells(), 1u);
  RunSeconds(5.0);
  EXPECT_EQ(Weapon::shellHits, hits);
}

TEST_F(WeaponTest, AShellFollowsAMovingTargetUntilWithinPointOne) {
  Handle<SceneObject> a = SpawnTarget("A", {-1, 4});
  Steps(1);
  ASSERT_TRUE(Throw());
  ASSERT_EQ(Shells(), 1u);
  Handle<SceneObject> shell = E().FindWithTag("Shell").front();
  // The shell starts at the socket, unrotated until its first move turns it nose first.
  float closest = 1e9f;
  for (int i = 0; i < 200 && a; ++i) {
    // 0.02 a frame is about 1.2 units a second, well below the shell's speed of 6, so the shell
    // can catch up.
    a->Translate({0.02f, 0, 0});
    E().Frame();
    // The frame that ends the flight can remove both objects, so positions are read only while
    // both live.
    if (a && shell) {
      const float d = platform::Distance(shell->Position().xy(), a->Position().xy());
      closest = std::min(closest, d);
      // Nose (the art's top) along the way to the target.
      const Vec3 e = shell->LocalEuler();
      // The art points up at zero rotation, hence the 90 degrees: at z = 0 the nose is (cos 90,
      // sin 90) = (0, 1).
      const float nose = (e.z + 90.0f) * platform::kDegToRad;
      const platform::Vec2 to = a->Position().xy() - shell->Position().xy();
      if (to.Length() > 0.3f) {
        // The left side is the nose's unit vector dotted with the way to the target. More than 0.9
        // of the length means the two differ by less than about 26 degrees. Very short ways are
        // left out above, since their direction swings quickly.
        EXPECT_GT(std::cos(nose) * to.x + std::sin(nose) * to.y, 0.9f * to.Length());
      }
    }
  }
  EXPECT_FALSE(a);
  EXPECT_FALSE(shell);
  EXPECT_LT(closest, 0.1f + 6.0f / 60.0f);  // it came within 0.1 (and a frame's move)
}

TEST_F(WeaponTest, AShellWhoseTargetIsRemovedInFlightJustGoes) {
  Handle<SceneObject> a = SpawnTarget("A", {0, 5});
  // Its box starts at x = 2.25, outside the zone, so it is never listed; its survival shows that
  // the shell picks no new target.
  Handle<SceneObject> bystander = SpawnTarget("Bystander", {2.5f, 5});
  Steps(1);
  ASSERT_TRUE(Throw());
  Handle<SceneObject> shell = E().FindWithTag("Shell").front();
  // At speed 6 the shell has covered about 1.2 of some 5 units, so it is still in flight when the
  // target goes.
  RunSeconds(0.2);
  E().Destroy(a.Get());
  E().Frame();
  E().Frame();
  EXPECT_FALSE(shell);
  EXPECT_TRUE(bystander);
  EXPECT_EQ(E().FindWithTag("Pop").size(), 0u);
}

TEST_F(WeaponTest, AnObstacleShotLeavingAndReenteringDrawsASecondShellAndTheFirstToArriveWins) {
  Handle<SceneObject> a = SpawnTarget("A", {0, 5});
  Steps(1);
  ASSERT_TRUE(Throw());
  // The first throw took A off the list. Only leaving and entering again, with a physics step for
  // each, puts it back while the first shell is still under way.
  a->SetPosition({0, 30, 0});
  Steps(1);
  a->SetPosition({0, 5.5f, 0});
  Steps(1);
  ASSERT_EQ(zone_->objInZone.size(), 1u);
  RunSeconds(0.35);
  ASSERT_TRUE(Throw());
  EXPECT_EQ(Shells(), 2u);
  const int64_t hits = Weapon::shellHits;
  RunSeconds(3.0);
  EXPECT_FALSE(a);
  EXPECT_EQ(Shells(), 0u);
  // Two shells were sent but one hit is counted: the second finds its target already gone.
  EXPECT_EQ(Weapon::shellHits, hits + 1);
}

TEST_F(WeaponTest, AnEmptyShotRisesTwentyToAnXWithinTheZoneAndStartsTheCooldown) {
  const platform::Bounds2D zoneBox = zone_->Box()->WorldBounds();
  for (int shot = 0; shot < 5; ++shot) {
    SCOPED_TRACE(shot);
    const int64_t throws = Weapon::throwsMade;
    ASSERT_TRUE(Throw());
    EXPECT_EQ(Weapon::throwsMade, throws + 1);
    EXPECT_TRUE(shooter_->IsInCD());
    EXPECT_FALSE(held_->ActiveSelf());
    ASSERT_EQ(Shells(), 1u);
    Handle<SceneObject> shell = E().FindWithTag("Shell").front();
    const float startY = E().Find("Granny/Socket")->Position().y;
    Vec3 last = shell->Position();
    for (int frame = 0; shell; ++frame) {
      ASSERT_LT(frame, 10 * 60) << "the shell still flies after 10 s";
      last = shell->Position();
      E().Frame();
    }
    EXPECT_NEAR(last.y, startY + 20.0f, 0.1f + 6.0f / 60.0f);
    EXPECT_GE(last.x, zoneBox.min.x - 0.1f);
    EXPECT_LE(last.x, zoneBox.max.x + 0.1f);
    EXPECT_FALSE(shooter_->IsInCD());
    EXPECT_TRUE(held_->ActiveSelf());
  }
}

TEST_F(WeaponTest, TheCooldownIsGameTimeAndAPauseHoldsItAndTheShells) {
  ASSERT_TRUE(Throw());
  Handle<SceneObject> shell = E().FindWithTag("Shell").front();
  E().GetTime().timeScale = 0;
  const Vec3 at = shell->Position();
  // Two seconds of frames would outlast the cooldown many times over if it did not follow the time
  // scale.
  E().RunSeconds(2.0);
  EXPECT_TRUE(shooter_->IsInCD());
  EXPECT_EQ(shell->Position(), at);
  EXPECT_FALSE(Throw());
  E().GetTime().timeScale = 1;
  RunSeconds(0.32);
  EXPECT_FALSE(shooter_->IsInCD());
  EXPECT_TRUE(Throw());
}

TEST_F(WeaponTest, WithoutAShooterOrAZoneTheThrowIsSafe) {
  // The zone missing from the weapon: an empty shot straight up from the socket.
  weapon_->obstacleTrigger = nullptr;
  ASSERT_TRUE(Throw());
  Handle<SceneObject> shell = E().FindWithTag("Shell").front();
  const float x = shell->Position().x;
  RunSeconds(1.0);
  EXPECT_FLOAT_EQ(shell->Position().x, x);
  // No shooter on the weapon's object: no shot, no animation.
  SceneObject* bare = Spawn("test/bare", R"({ "name": "Bare", "components": [
      { "type": "Weapon" } ] })");
  E().Frame();
  EXPECT_FALSE(bare->GetComponent<Weapon>()->ThrowBottle(*player_));
}

TEST_F(WeaponTest, AHeldObjectThatHoldsTheShooterIsNotHiddenSoTheCooldownEnds) {
  platform::LogCapture log;
  // The object to hide is now the one that carries the shooter itself. It has to stay active, and
  // the cooldown must still run out.
  shooter_->goToHidInCd = E().Find("Granny/Socket");
  ASSERT_TRUE(Throw());
  EXPECT_TRUE(E().Find("Granny/Socket")->ActiveSelf());
  RunSeconds(0.35);
  EXPECT_FALSE(shooter_->IsInCD());
  EXPECT_TRUE(Throw());
}

TEST_F(WeaponTest, TheSpaceKeyAndTheControllerThrowThroughTheWeapon) {
  // The counters are static and not tied to this fixture's objects, so the tests compare with a
  // value read first.
  const int64_t throws = Weapon::throwsMade;
  E().GetInput().SetKey(platform::Key::Space, true);
  Steps(1);
  EXPECT_EQ(Weapon::throwsMade, throws + 1);
  // Held down, it throws again once the cooldown ends (0.3 s: 15 fixed steps; the wait
  // ends at the routine point of a frame, after that frame's step).
  Steps(14);
  EXPECT_EQ(Weapon::throwsMade, throws + 1);
  Steps(3);
  EXPECT_EQ(Weapon::throwsMade, throws + 2);
  E().GetInput().SetKey(platform::Key::Space, false);
  // 30 steps are 0.6 s, two full cooldowns, so a key still taken as held would have thrown again.
  Steps(30);
  EXPECT_EQ(Weapon::throwsMade, throws + 2);
  player_->ThrowBottle();  // the shell button's operation
  EXPECT_EQ(Weapon::throwsMade, throws + 3);
}

}  // namespace
}  // namespace game_test
