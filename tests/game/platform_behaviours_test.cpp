// Platform behaviours: the legs and turns of a moving platform and its stop, the blink
// cycle with its tint on its own material, the bird's one use with the generator
// skipping its entry once it is gone, and the disarm of a syringe tray by a jump off it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game_test_support.h"
#include "level/bird_destroy.h"
#include "level/moveing.h"
#include "level/show_hid.h"
#include "obstacles/kill_obj.h"
#include "platform/physics2d.h"
#include "platform/render/material.h"
#include "platform/render/sprite_renderer.h"
#include "run_support.h"

namespace game_test {
namespace {

using platform::Vec3;

class BehaviourTest : public GameFixture {
 protected:
  // A 1-wide platform carrying `extra` on its root, at (0, 1).
  platform::SceneObject* SpawnPlatform(const std::string& path, const std::string& extra) {
    return Spawn(path, PlatformJson("P", 1.0f, extra), {0, 1, 0});
  }
};

// One moment of a run and the state expected then. The mirroring and the travel direction are
// separate fields because a platform without needFlip turns back without being mirrored.
struct LegCase {
  const char* name;
  bool moveRight;
  bool needFlip;
  double at;      // seconds after the start
  float dx;       // offset from the start point
  bool mirrored;  // x scale negative
  bool moveingLeft;
};

class MoveingLegTest : public BehaviourTest, public ::testing::WithParamInterface<LegCase> {};

// Leg 2, speed 1: out for 2 s, back for 2 s, again.
TEST_P(MoveingLegTest, GoesOutTurnsAndComesBackToItsStartPoint) {
  const LegCase& c = GetParam();
  platform::SceneObject* o =
      SpawnPlatform("test/moving", std::string(R"({ "type": "Moveing", "needFlip": )") +
                                       (c.needFlip ? "true" : "false") + " }");
  E().Frame();
  Moveing* m = o->GetComponent<Moveing>();
  // The length is signed against the direction: -2 goes with moving right and 2 with moving left.
  // Both give a leg of 2.
  m->StartMoveing(c.moveRight ? -2.0f : 2.0f, c.moveRight, 0.0f);
  RunSeconds(c.at);
  // At speed 1 a frame of 1/60 s moves the platform about 0.017, so the tolerance allows for
  // roughly three frames around each turn.
  EXPECT_NEAR(o->Position().x, c.dx, 0.05f);
  EXPECT_FLOAT_EQ(o->Position().y, 1.0f);
  EXPECT_EQ(o->LocalScale().x < 0, c.mirrored);
  EXPECT_EQ(m->moveingLeft, c.moveingLeft);
}

// One full cycle lasts 4 s. At 2.1 s the platform has gone out 2 and come back 0.1, so it stands
// at 1.9; at 5.0 s it is 1 s into the second cycle, at 1.0 again and facing as it did at first.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveingLegTest,
    ::testing::Values(LegCase{"RightOutward", true, true, 1.0, 1.0f, false, false},
                      LegCase{"RightTurnAtTheFarEnd", true, true, 2.1, 1.9f, true, true},
                      LegCase{"RightReturn", true, true, 3.0, 1.0f, true, true},
                      LegCase{"RightSecondCycle", true, true, 5.0, 1.0f, false, false},
                      LegCase{"LeftMirroredBeforeItMoves", false, true, 0.05, -0.05f, true, true},
                      LegCase{"LeftReturn", false, true, 3.0, -1.0f, false, false},
                      LegCase{"LeftSecondCycle", false, true, 5.0, -1.0f, true, true},
                      LegCase{"NoFlipStillTurns", true, false, 3.0, 1.0f, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BehaviourTest, ClearingNeedMoveStopsThePlatformAtItsStartAfterTheCycle) {
  platform::SceneObject* o = SpawnPlatform("test/moving", R"({ "type": "Moveing" })");
  E().Frame();
  Moveing* m = o->GetComponent<Moveing>();
  m->StartMoveing(-2.0f, true, 0.0f);
  RunSeconds(1.0);
  // The flag does not stop the platform where it is. It is cleared 1 s into the cycle, yet a
  // second later the platform is near its far end, and it rests only once the 4 s cycle has
  // brought it home.
  m->needMove = false;
  RunSeconds(1.0);
  EXPECT_GT(o->Position().x, 1.5f);  // still out on the current cycle
  RunSeconds(3.0);
  EXPECT_FALSE(m->IsMoveing());
  EXPECT_NEAR(o->Position().x, 0.0f, 0.05f);  // within the last frame's step
  EXPECT_GT(o->LocalScale().x, 0.0f);
}

// Here needMove is false before the start, so StartMoveing must leave the platform at rest instead
// of running one last cycle.
TEST_F(BehaviourTest, APlatformThatMayNotMoveStaysPut) {
  platform::SceneObject* o =
      SpawnPlatform("test/moving", R"({ "type": "Moveing", "needMove": false })");
  E().Frame();
  o->GetComponent<Moveing>()->StartMoveing(-2.0f, true, 0.3f);
  RunSeconds(2.0);
  EXPECT_FLOAT_EQ(o->Position().x, 0.0f);
  EXPECT_FALSE(o->GetComponent<Moveing>()->IsMoveing());
}

TEST_F(BehaviourTest, ALegOfNoLengthNeitherHangsNorDrifts) {
  platform::SceneObject* o = SpawnPlatform("test/moving", R"({ "type": "Moveing" })");
  E().Frame();
  o->GetComponent<Moveing>()->StartMoveing(0.0f, true, 0.0f);
  // Returning from this call at all is the check against a hang: with a leg of 0 every turn is due
  // at once, which could loop forever within a frame.
  RunSeconds(1.0);
  EXPECT_FLOAT_EQ(o->Position().x, 0.0f);
}

// A blinking platform beside a plain one of the same material.
class BlinkTest : public BehaviourTest {
 protected:
  // The result is not valid JSON until With has replaced the bare word EXTRA by a component. The
  // visible part is a child, so hiding it leaves the root and its components active.
  static std::string Visible(const std::string& name) {
    return R"({ "name": ")" + name + R"(", "components": [
        { "type": "Platform", "visiblePlatform": ")" +
           name + R"(/Visible" }, EXTRA ],
      "children": [ { "name": "Visible", "layer": 8, "components": [
        { "type": "BoxCollider2D", "size": [1, 0.2] },
        { "type": "SpriteRenderer", "sprite": "art/coin.svg", "size": [1, 0.3],
          "material": "TestPlatformMaterial" } ] } ] })";
  }
  // Replaces the first EXTRA only, 5 being its length. A string without that word makes replace
  // throw, since find then returns npos.
  static std::string With(std::string json, const std::string& extra) {
    return json.replace(json.find("EXTRA"), 5, extra);
  }
};

TEST_F(BlinkTest, ShownTwoSecondsHiddenOneAndTintedOnItsOwnMaterialOnly) {
  platform::LogCapture log;
  platform::SceneObject* blink =
      Spawn("test/blink", With(Visible("Blink"), R"({ "type": "ShowHid", "platform": "Blink" })"));
  platform::SceneObject* plain =
      Spawn("test/plain", With(Visible("Plain"), R"({ "type": "TestTemplateMarker" })"), {2, 0, 0});
  E().Frame();  // the blinking starts
  EXPECT_TRUE(log.Contains("Blink", platform::LogLevel::Debug));
  platform::SceneObject* part = blink->FindChild("Visible");
  auto* box = part->GetComponent<platform::BoxCollider2D>();
  const auto* tinted = part->GetComponent<platform::SpriteRenderer>();
  const auto* untinted = plain->FindChild("Visible")->GetComponent<platform::SpriteRenderer>();
  EXPECT_EQ(tinted->ActiveMaterial()->color, ShowHid::kTint);
  EXPECT_EQ(untinted->ActiveMaterial()->color, platform::Color{});
  EXPECT_EQ(platform::Materials::Shared("TestPlatformMaterial")->color, platform::Color{});

  struct Sample {
    double until;
    bool shown;
    bool trigger;
  };
  // Shown 0..2, hidden 2..3, shown 3..5, hidden 5..6; a trigger from the first hiding on.
  for (const Sample& s :
       {Sample{1.0, true, false}, Sample{2.5, false, true}, Sample{3.5, true, true},
        Sample{5.5, false, true}, Sample{6.5, true, true}}) {
    RunSeconds(s.until - E().GetTime().time);
    SCOPED_TRACE("at " + std::to_string(s.until) + " s");
    EXPECT_EQ(part->ActiveSelf(), s.shown);
    EXPECT_EQ(box->IsTrigger(), s.trigger);
  }
}

TEST_F(BlinkTest, APlatformABoosterStandsInForStaysHidden) {
  platform::SceneObject* blink =
      Spawn("test/blink", With(Visible("Blink"), R"({ "type": "ShowHid", "platform": "Blink" })"));
  Platform* p = blink->GetComponent<Platform>();
  // Both settings go in before the first frame, because the blinking starts there and has to find
  // the part already replaced.
  p->canJump = false;
  p->visiblePlatform->SetActive(false);
  E().Frame();
  // At 4 s an ordinary blink would be in its second shown phase, 3 to 5 s, so a part wrongly
  // switched back on would be caught here.
  RunSeconds(4.0);
  EXPECT_FALSE(p->visiblePlatform->ActiveSelf());
}

class BirdTest : public BehaviourTest {
 protected:
  // The body starts kinematic, so the bird does not fall before its use. The frame at the end lets
  // the components start before a test calls them.
  platform::SceneObject* SpawnBird() {
    platform::SceneObject* o = Spawn("test/bird", R"({ "name": "Bird", "components": [
        { "type": "Body2D", "bodyType": "Kinematic" },
        { "type": "Platform", "visiblePlatform": "Bird/Visible" },
        { "type": "Moveing" },
        { "type": "BirdDestroy", "moveing": "Bird", "rb": "Bird", "moveForce": 30 } ],
      "children": [ { "name": "Visible", "layer": 8, "components": [
        { "type": "BoxCollider2D", "size": [1, 0.2] } ] } ] })",
                                     {0, 1, 0});
    E().Frame();
    return o;
  }
};

TEST_F(BirdTest, AJumpOffSendsItOnItsWayFallingBlockingNothingAndGoneTenSecondsLater) {
  platform::SceneObject* o = SpawnBird();
  // The raw pointer dangles once the bird is destroyed; the handle then reads false, so the later
  // checks go through it.
  platform::Handle<platform::SceneObject> h(o);
  Moveing* m = o->GetComponent<Moveing>();
  auto* bird = o->GetComponent<BirdDestroy>();
  auto* rb = o->GetComponent<platform::Body2D>();
  m->StartMoveing(2.0f, false, 0.0f);  // travelling left
  RunSeconds(0.5);
  ASSERT_TRUE(m->moveingLeft);
  EXPECT_FALSE(bird->Used());
  const float x = o->Position().x, y = o->Position().y;
  bird->ActionAfterJump();
  EXPECT_TRUE(bird->Used());
  EXPECT_FALSE(m->IsMoveing());
  EXPECT_EQ(rb->Type(), platform::BodyType::Dynamic);
  EXPECT_TRUE(o->FindChild("Visible")->GetComponent<platform::BoxCollider2D>()->IsTrigger());
  RunSeconds(1.0);
  ASSERT_TRUE(h);
  EXPECT_LT(h->Position().x, x);         // pushed on to the left
  EXPECT_LT(h->Position().y, y - 1.0f);  // and falling
  // This brings the time since the jump to 9.8 s, just short of the ten; the next 0.3 s passes it.
  RunSeconds(8.8);
  EXPECT_TRUE(h);
  RunSeconds(0.3);
  EXPECT_FALSE(h);
}

// The bird goes without telling the generator: its entry reads null and is skipped, the
// chain goes on from the platform below it.
TEST_F(BirdTest, TheGeneratorSkipsTheEntryOfABirdThatIsGone) {
  SpawnCamera();
  AddTemplate("test/plain", PlatformJson("Plain", 1.0f));
  platform::SceneObject* makerObject = Spawn("test/maker", R"({ "name": "Maker", "components": [
      { "type": "PlatformMaker", "needInitPlatforms": false,
        "platforms": [ { "difficaltLvl": 0, "platform": "test/plain" } ] } ] })");
  E().Frame();
  PlatformMaker* maker = makerObject->GetComponent<PlatformMaker>();
  Platform* below = maker->MakePlatform();
  ASSERT_NE(below, nullptr);
  platform::SceneObject* birdObject = SpawnBird();
  // The bird is added by hand as the newest entry, so the generator would build on it if it did
  // not skip it.
  maker->platformsInGame.emplace_back(birdObject->GetComponent<Platform>());
  birdObject->GetComponent<BirdDestroy>()->ActionAfterJump();
  RunSeconds(10.5);
  ASSERT_FALSE(maker->platformsInGame.back());
  EXPECT_EQ(maker->LastPlatform(), below);
  Platform* next = maker->MakePlatform();
  ASSERT_NE(next, nullptr);
  const Vec3 a = below->Object().Position(), b = next->Object().Position();
  EXPECT_LE(std::hypot(b.x - a.x, b.y - a.y), 1.5f + 1e-4f);
  maker->DestroyPlatform(below);
  // Three entries remain: the dead bird's, the next platform and the replacement made when the
  // lower one was retired. Empty entries still count in the size.
  EXPECT_EQ(maker->platformsInGame.size(), 3u);
}

}  // namespace
}  // namespace game_test

namespace run_test {
namespace {

// The shipped syringe tray under the falling granny: she lands on its top, jumps, and
// the syringes below are disarmed; the needles never touched her.
TEST_F(RunFixture, LandingOnTheSyringeTrayDisarmsItsSyringes) {
  PlayerControll* p = StartGame();
  ASSERT_NE(p, nullptr);
  // The tray is placed only once she is falling, because a jump is refused while she rises.
  ASSERT_TRUE(RunUntil([p] { return p->rb->Velocity().y < -1.0f; }));
  const platform::Template* tpl = E().GetContent().GetTemplate("templates/hospital/syringe_tray");
  ASSERT_NE(tpl, nullptr);
  const platform::Vec3 at = p->Object().Position();
  platform::SceneObject* tray = E().Instantiate(*tpl, {at.x, at.y - 0.8f, 0});
  const KillObj* needles = tray->FindChild("Syringes")->GetComponent<KillObj>();
  ASSERT_TRUE(needles->canKill);
  // She was falling when the tray appeared, so an upward speed above 4 shows a jump and not a
  // leftover of the earlier one.
  ASSERT_TRUE(RunUntil([p] { return p->rb->Velocity().y > 4.0f; }, 120)) << "no jump off the tray";
  EXPECT_FALSE(needles->canKill);
  EXPECT_TRUE(needles->Tumbling());
  // The extra frames give the tumbling syringes time to touch her, so being alive afterwards shows
  // that they no longer kill.
  E().RunFrames(30);
  EXPECT_EQ(PlayerControll::playerState, PlayerState::Alive);
}

}  // namespace
}  // namespace run_test
