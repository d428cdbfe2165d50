// Boosters placed by hand: the spring's throw and the big spring's spin, the
// invulnerability's timing and blink, and the lifts: their curve, the camera taken
// over and given back, the end jump, the invulnerability after them, and the clean-up
// of lifting boosters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "boosters/booster_moving.h"
#include "boosters/booster_tally.h"
#include "boosters/invulnerability.h"
#include "boosters/lifting_up.h"
#include "boosters/spring.h"
#include "core/destroyer.h"
#include "core/follow_obj.h"
#include "game_test_support.h"
#include "platform/physics2d.h"
#include "platform/render/camera.h"

namespace game_test {
namespace {

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

// The tally is static and counts on from whatever ran before, so a test reads this sum first and
// checks the difference. Both kinds are added because the callers ask whether a spring threw, not
// which one.
int64_t Springs() {
  return BoosterTally::taken[BoosterTally::kSpring] + BoosterTally::taken[BoosterTally::kBigSpring];
}
int64_t Shields() {
  return BoosterTally::taken[BoosterTally::kShield];
}
int64_t Lifts() {
  return BoosterTally::taken[BoosterTally::kLiftSmall] + BoosterTally::taken[BoosterTally::kLiftBig];
}

// A listener for the Radio events. Add takes the counter's address and the counter lives on the
// test's stack, which is why the tests end with a Remove of the same object and method.
struct EventCounter {
  int count = 0;
  void On() { ++count; }
};

// The order of calls matters: SpawnGranny creates the movers and the object named Granny, and
// Mover and SpawnFollowingCamera look those up without a null check, so they need her first.
// SpawnBooster stands alone and may come before or after her.
class BoosterTest : public GameFixture {
 protected:
  // The character as the game scene builds it, with the invulnerability effect and the
  // lift's item as inactive children, and the two lift movers (small: 30 units in 5 s,
  // linear; big: `bigCurve` over 50 units in 4 s). Gravity 0 unless asked: she moves only
  // as the test says.
  PlayerControll* SpawnGranny(Vec3 at, float gravityScale = 0.0f,
                              const std::string& bigCurve = "[[0, 0], [1, 1]]") {
    // The curve is spliced in as raw JSON, so it has to be a complete array of keys. A key has two
    // numbers, or four when the tangents are given too.
    Spawn("test/movers", R"({ "name": "Movers", "children": [
        { "name": "Small", "components": [ { "type": "BoosterMoving",
            "movingType": "LiftingSmall", "yOffset": 30, "movingTime": 5 } ] },
        { "name": "Big", "components": [ { "type": "BoosterMoving",
            "movingType": "LiftingBig", "yOffset": 50, "movingTime": 4,
            "animationCurve": )" + bigCurve +
                                   R"( } ] } ] })");
    movers_ = E().Find("Movers");
    // With her root at 0 the body's box spans -0.45 to 0.45 in height and the jump area's -0.57 to
    // -0.43. Tests that must touch one and miss the other place their triggers by these numbers,
    // so a change of size here can empty them of meaning without failing them.
    const std::string json = R"({ "name": "Granny", "components": [
        { "type": "Body2D", "bodyType": "Dynamic", "gravityScale": )" +
                             std::to_string(gravityScale) + R"( },
        { "type": "Animator" },
        { "type": "PlayerControll", "rb": "Granny", "anim": "Granny", "jumpHeight": 5,
          "LowPassFilterFactor": 1, "invulnerabilityEffect": "Granny/Shield",
          "liftingItem": "Granny/LiftingItem" } ],
      "children": [
        { "name": "Shape", "tag": "PlayerShape", "components": [
            { "type": "BoxCollider2D", "size": [0.5, 0.9], "isTrigger": true },
            { "type": "PlayerShape", "playerControll": "Granny" } ] },
        { "name": "JumpArea", "tag": "PlayerJumpArea", "position": [0, -0.5], "components": [
            { "type": "BoxCollider2D", "size": [0.46, 0.14], "isTrigger": true },
            { "type": "AutoJump", "playerControll": "Granny" } ] },
        { "name": "Shield", "active": false },
        { "name": "LiftingItem", "active": false } ] })";
    SceneObject* o = Spawn("test/granny", json, at);
    if (!o) return nullptr;
    PlayerControll* p = o->GetComponent<PlayerControll>();
    // The movers go in by child order, small at index 0 and big at index 1. The test of a missing
    // mover erases index 1 and counts on this.
    for (SceneObject* m : movers_->Children()) p->boosterMoving.emplace_back(m->GetComponent<BoosterMoving>());
    return p;
  }
  BoosterMoving* Mover(const char* name) {
    return movers_->FindChild(name)->GetComponent<BoosterMoving>();
  }
  // A booster's trigger `size` wide and high with the component `componentJson`.
  SceneObject* SpawnBooster(const std::string& name, const std::string& componentJson, Vec3 at,
                            Vec2 size = {0.6f, 0.3f}) {
    // One name serves the template and the object, so a test can ask with Find(name) whether the
    // booster is used up. The numbers are printed by std::to_string with six decimals, for example
    // 0.600000, which is valid JSON.
    return Spawn("test/" + name, R"({ "name": ")" + name + R"(", "components": [
        { "type": "BoxCollider2D", "isTrigger": true, "size": [)" +
                                     std::to_string(size.x) + ", " + std::to_string(size.y) +
                                     "] }, " + componentJson + " ] }",
                 at);
  }
  // A main camera with a follower of the character; `cameraY` sets the follower's offset.
  FollowObj* SpawnFollowingCamera(float cameraY) {
    SceneObject* cam = Spawn("test/followcam", R"({ "name": "Cam", "components": [
        { "type": "Camera" },
        { "type": "FollowObj", "forbidenMoveDown": true } ] })",
                             {0, cameraY, -10});
    FollowObj* f = cam->GetComponent<FollowObj>();
    // The target is set before the first frame runs. LiftCameraTest expects the follower's offset
    // to equal cameraY after that frame, which needs the character near height 0 when the offset
    // is taken.
    f->objToFollow = E().Find("Granny");
    return f;
  }
  static float Y(const PlayerControll& p) { return p.Object().Position().y; }
  static bool ShieldShown(const PlayerControll& p) { return p.invulnerabilityEffect->ActiveSelf(); }

  SceneObject* movers_ = nullptr;
};

// --- springs ------------------------------------------------------------------------

struct SpringCase {
  const char* name;
  // JSON text put straight after the type of the component, so it is either empty or starts with a
  // comma.
  const char* fields;
  float speed;
  bool spins;
  friend void PrintTo(const SpringCase& c, std::ostream* os) { *os << c.name; }
};

class SpringTest : public BoosterTest, public ::testing::WithParamInterface<SpringCase> {};

// The character stands in a tall spring from the start: the opening jump rises through
// it, the spring waits for the cooldown and for the rise to end, then throws at once.
TEST_P(SpringTest, ThrowsAsSoonAsTheCharacterStopsRisingWithoutTheJumpEffects) {
  const SpringCase& c = GetParam();
  EventCounter jumpSounds;
  Radio::Radio::OnNeedPlayJumpSound.Add(&jumpSounds, &EventCounter::On);
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  // The trigger is 40 high around 0 and so reaches up to 20. At 5 units a second she climbs about
  // 7.5 in the 1.5 s below and is still inside when her speed is set to zero.
  SpawnBooster("Spring", std::string(R"({ "type": "Spring")") + c.fields + " }", {0, 0},
               {1.0f, 40.0f});
  const int64_t before = Springs();
  E().Frame();
  // An exact comparison works because gravity is 0 in this test: the speed stays at the 5 given as
  // jumpHeight until something sets it again.
  ASSERT_EQ(p->rb->Velocity().y, 5.0f) << "the opening jump";
  RunSeconds(1.5);
  EXPECT_EQ(p->rb->Velocity().y, 5.0f) << "no throw while rising, even after the cooldown";
  EXPECT_EQ(Springs(), before);

  // Taking her speed away ends the rise while the contact with the spring has long existed. The
  // throw on the very next step shows that the spring acts on a lasting touch and does not need a
  // new one.
  p->rb->SetVelocity({0, 0});
  Steps(1);
  EXPECT_FLOAT_EQ(p->rb->Velocity().y, c.speed);
  EXPECT_EQ(Springs(), before + 1);
  EXPECT_EQ(p->IsBigSpringAnim(), c.spins);
  EXPECT_EQ(jumpSounds.count, 0) << "the spring's own sound plays instead";
  EXPECT_FALSE(p->anim->GetBool("Jump"));
  Radio::Radio::OnNeedPlayJumpSound.Remove(&jumpSounds, &EventCounter::On);
}

// The two springs without addForce expect the same 14, so the big one differs in the spin and not
// in the speed. The third case shows that a speed from the data replaces the default.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpringTest,
    ::testing::Values(SpringCase{"DefaultSpring", "", 14.0f, false},
                      SpringCase{"BigSpring", R"(, "isBigSpring": true)", 14.0f, true},
                      SpringCase{"DesignedSpeed", R"(, "addForce": 9.5)", 9.5f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoosterTest, OnlyTheJumpAreaUsesASpringAndTheReachIsReported) {
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  // Overlaps the body only (the jump area is 0.5 below the root).
  SceneObject* s = SpawnBooster("Spring", R"({ "type": "Spring" })", {0, 0.4f}, {1.0f, 0.2f});
  E().Frame();
  // This waits out the cooldown of the opening jump. Otherwise the missing throw at the end could
  // come from the cooldown and would say nothing about which collider was touched.
  RunSeconds(1.1);
  p->rb->SetVelocity({0, 0});
  // She has risen about 5.5 units by now and is put back. The spring spans 0.3 to 0.5, which meets
  // her body, whose top is at 0.45, and stays clear of the jump area, whose top is at -0.43.
  p->Object().SetPosition({0, 0});
  Steps(2);
  EXPECT_EQ(p->rb->Velocity().y, 0.0f) << "the body's touch throws nothing";
  const IBooster* booster = s->GetComponent<IBooster>();
  ASSERT_NE(booster, nullptr);
  EXPECT_EQ(booster->CanJampOn(), 7.0f);
  EXPECT_EQ(booster->AddForce(), 14.0f);
}

TEST_F(BoosterTest, BigSpringTurnsTheCharacterOnceInTwoSecondsAndKeepsHerFacing) {
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  E().Frame();
  ASSERT_TRUE(p->FacingRight());
  p->BigSpringAnimation();
  std::vector<float> angles;
  float previous = 0;
  float turned = 0;
  // Two seconds are 120 frames at 3 degrees each, and five more let the spin end. The key set at
  // the bottom of the loop counts from the next frame, so she is steered the other way through the
  // middle of the turn.
  for (int i = 0; i < 60 * 2 + 5; ++i) {
    E().Frame();
    const float z = p->Object().LocalEuler().z;
    float step = z - previous;
    // A fall of more than 180 degrees is the angle wrapping round, not a turn back: from 357 to 0
    // the step is -357, and adding 360 gives the true 3. A spin in the other direction would sum
    // to 0 here instead of 360, so the total also proves the direction.
    if (step < -180) step += 360;
    turned += step;
    previous = z;
    // Index 59 is the sixtieth frame, one second into the spin, where 60 steps of 3 degrees make
    // 180.
    if (i == 59) angles.push_back(z);
    // Steering the other way during the spin does not turn her around.
    E().GetInput().SetKey(platform::Key::A, i > 30 && i < 90);
  }
  E().GetInput().SetKey(platform::Key::A, false);
  ASSERT_EQ(angles.size(), 1u);
  EXPECT_NEAR(angles[0], 180.0f, 4.0f) << "half a turn after one second";
  EXPECT_NEAR(turned, 360.0f, 0.01f) << "one full turn, in one direction";
  EXPECT_NEAR(p->Object().LocalEuler().z, 0.0f, 1e-3f) << "upright again";
  EXPECT_FALSE(p->IsBigSpringAnim());
  EXPECT_TRUE(p->FacingRight());
  // The counterpart of the steering in the loop: the same key now turns her, so her unchanged
  // facing during the spin came from the spin and not from a key without effect.
  E().GetInput().SetKey(platform::Key::A, true);
  Steps(1);
  EXPECT_FALSE(p->FacingRight()) << "after the spin she turns again";
}

// --- invulnerability ----------------------------------------------------------------

// The effect's changes, as (game time since the pickup, shown) pairs, sampled each frame.
struct Change {
  double at;
  bool shown;
};

// Runs `seconds` of game time from now, but stamps the changes relative to `t0`, which may lie
// further back. The state at the start is not recorded, just the flips after it, so a steady
// effect gives an empty list.
std::vector<Change> Record(platform::Engine& e, const PlayerControll& p, double t0,
                           double seconds) {
  std::vector<Change> out;
  bool last = p.invulnerabilityEffect->ActiveSelf();
  const double end = e.GetTime().time + seconds;
  while (e.GetTime().time < end) {
    e.Frame();
    const bool now = p.invulnerabilityEffect->ActiveSelf();
    if (now != last) out.push_back({e.GetTime().time - t0, now});
    last = now;
  }
  return out;
}

struct ShieldCase {
  const char* name;
  float timeForApply;
  // The effect is on at the pickup, so even indexes are hidings and odd ones showings. The count
  // has to be odd for the list to end with the effect hidden.
  std::vector<double> changes;  // seconds after the pickup; hidden, shown, ... hidden
  friend void PrintTo(const ShieldCase& c, std::ostream* os) { *os << c.name; }
};

class ShieldTimingTest : public BoosterTest, public ::testing::WithParamInterface<ShieldCase> {};

TEST_P(ShieldTimingTest, SteadyThenEightBlinkChangesOverTheLastTwoSecondsThenOff) {
  const ShieldCase& c = GetParam();
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  E().Frame();
  const double t0 = E().GetTime().time;
  p->EnableInvulnerability(c.timeForApply);
  EXPECT_TRUE(PlayerControll::isInvulnerability);
  EXPECT_TRUE(ShieldShown(*p));
  // The 2.5 s on top cover the short case, where the blinking outlasts the requested time: with 1
  // s asked, the last change comes just after 2 s. They also catch a change too many after the
  // end.
  const std::vector<Change> got = Record(E(), *p, t0, c.timeForApply + 2.5);
  ASSERT_EQ(got.size(), c.changes.size());
  for (size_t i = 0; i < got.size(); ++i) {
    // A change is noticed at the end of the frame in which it happened, so the tolerance is one
    // and a half frames.
    EXPECT_NEAR(got[i].at, c.changes[i], 1.5 / 60) << "change " << i;
    EXPECT_EQ(got[i].shown, i % 2 == 1) << "change " << i;
  }
  EXPECT_FALSE(PlayerControll::isInvulnerability);
  EXPECT_FALSE(ShieldShown(*p));
}

// For 5 s the steady part is 5 - 2 = 3 s, then a change comes each 0.25 s: hidden at 3.0, shown at
// 3.25, and so on to hidden at 5.0, nine in all. The blinking is not shortened for a 1 s shield,
// which therefore lasts about 2 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShieldTimingTest,
    ::testing::Values(ShieldCase{"Default", 5.0f, {3.0, 3.25, 3.5, 3.75, 4.0, 4.25, 4.5, 4.75, 5.0}},
                      // No steady phase: the blinking starts at the next frame.
                      ShieldCase{"OneSecond",
                                 1.0f,
                                 {1 / 60.0, 0.25 + 1 / 60.0, 0.5 + 1 / 60.0, 0.75 + 1 / 60.0,
                                  1 + 1 / 60.0, 1.25 + 1 / 60.0, 1.5 + 1 / 60.0, 1.75 + 1 / 60.0,
                                  2 + 1 / 60.0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct KillCase {
  const char* name;
  double touchedAt;
  bool dies;
  friend void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }
};

class ShieldKillTest : public BoosterTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(ShieldKillTest, ObstaclesCannotKillWhileInvulnerableButTheDeathLineCan) {
  const KillCase& c = GetParam();
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  E().Frame();
  p->EnableInvulnerability(5.0f);
  RunSeconds(c.touchedAt);
  // False stands for a kill by an obstacle, which the shield stops, and true for the death line,
  // which it does not. In the case at 5.1 s she is already dead after the first call, so the case
  // at 4.9 s is the one that tests the second.
  p->IsDead(false);
  EXPECT_EQ(PlayerControll::playerState == PlayerState::Dead, c.dies);
  p->IsDead(true);
  EXPECT_EQ(PlayerControll::playerState, PlayerState::Dead) << "falling out of view still ends it";
}

INSTANTIATE_TEST_SUITE_P(Cases, ShieldKillTest,
                         ::testing::Values(KillCase{"AtFourPointNine", 4.9, false},
                                           KillCase{"AtFivePointOne", 5.1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoosterTest, ASecondPickupRestartsTheWholePeriodFromItsSteadyPart) {
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  // Two pickups on the character's way up (she rises 5 units a second).
  SpawnBooster("Shield1", R"({ "type": "Invulnerability" })", {0, 0.5f});
  E().Frame();
  const double t0 = E().GetTime().time;
  Steps(2);
  EXPECT_TRUE(PlayerControll::isInvulnerability);
  EXPECT_EQ(E().Find("Shield1"), nullptr) << "the pickup is gone at once";
  // The wait is worked out from the time already spent since t0. At 4 s the first shield has been
  // blinking for about a second, so a second pickup that merely extended the blinking would show.
  RunSeconds(4.0 - (E().GetTime().time - t0));  // blinking by now
  // Her height is read right before the pickup is placed, because she is still climbing at 5 units
  // a second and a fixed height would miss her.
  const float y = Y(*p);
  SpawnBooster("Shield2", R"({ "type": "Invulnerability", "timeForApply": 5 })", {0, y});
  Steps(1);
  const double t1 = E().GetTime().time;
  EXPECT_NEAR(t1 - t0, 4.0, 0.05);
  EXPECT_TRUE(ShieldShown(*p)) << "steady again";
  // The recording starts about 4 s after t0 and runs 6 s, past the expected end at 9 s. A leftover
  // countdown of the first shield would add a change near 5 s and break the count of nine.
  const std::vector<Change> got = Record(E(), *p, t0, 6.0);
  ASSERT_EQ(got.size(), 9u);
  EXPECT_NEAR(got.front().at, (t1 - t0) + 3.0, 0.03) << "steady until 3 s after the second pickup";
  EXPECT_NEAR(got.back().at, (t1 - t0) + 5.0, 0.03) << "off 9 s after the first";
  EXPECT_FALSE(PlayerControll::isInvulnerability);
}

TEST_F(BoosterTest, TheInvulnerabilityPickupIgnoresAnythingButTheCharactersBody) {
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  // Overlaps only the jump area, 0.5 below the root.
  E().Frame();
  p->rb->SetVelocity({0, 0});
  // The pickup spans -0.605 to -0.555, well below her body, which ends at -0.45. The stone is put
  // over the same place, so the pickup is also touched by an object that is no part of the
  // character.
  SpawnBooster("Shield", R"({ "type": "Invulnerability" })", {0, -0.58f}, {0.6f, 0.05f});
  Spawn("test/stone", R"({ "name": "Stone", "components": [
      { "type": "Body2D", "gravityScale": 0 },
      { "type": "BoxCollider2D", "isTrigger": true, "size": [0.3, 0.3] } ] })",
        {0, -0.58f});
  const int64_t before = Shields();
  Steps(3);
  EXPECT_FALSE(PlayerControll::isInvulnerability);
  EXPECT_NE(E().Find("Shield"), nullptr);
  EXPECT_EQ(Shields(), before);
}

TEST_F(BoosterTest, APauseFreezesTheInvulnerabilityCountdownAndTheSpin) {
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  E().Frame();
  p->EnableInvulnerability(5.0f);
  p->BigSpringAnimation();
  RunSeconds(1.0);
  const float z = p->Object().LocalEuler().z;
  E().GetTime().timeScale = 0;
  // Twice the length of the whole shield passes in frames while the time scale is 0. Together with
  // the 1 s before and the 4.1 s after the pause, 5.1 s count, just enough to end the shield and
  // the two-second spin.
  RunSeconds(10.0);
  EXPECT_TRUE(PlayerControll::isInvulnerability);
  EXPECT_EQ(p->Object().LocalEuler().z, z);
  E().GetTime().timeScale = 1;
  RunSeconds(4.1);
  EXPECT_FALSE(PlayerControll::isInvulnerability);
  EXPECT_FALSE(p->IsBigSpringAnim());
}

TEST_F(BoosterTest, ARunStartedAfterADeathWhileInvulnerableStartsWithoutIt) {
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  E().Frame();
  p->EnableInvulnerability(5.0f);
  p->IsDead(true);
  // The invulnerability flag is static and outlives a single run, so the reset has to clear it as
  // well as hide the effect. Without that the next run would begin unable to die by an obstacle.
  p->ResetValues();
  EXPECT_FALSE(PlayerControll::isInvulnerability);
  EXPECT_FALSE(ShieldShown(*p));
}

// --- lifts --------------------------------------------------------------------------

TEST_F(BoosterTest, ALiftRaisesTheRootAlongItsCurveThenJumpsAndStaysInvulnerableThreeSeconds) {
  // Big mover: an ease in and out, [0, 0] to [1, 1] with flat tangents.
  PlayerControll* p = SpawnGranny({0, 0}, 0.6116f, "[[0, 0, 0, 0], [1, 1, 0, 0]]");
  ASSERT_NE(p, nullptr);
  E().Frame();
  RunSeconds(1.2);
  // She is falling when the lift takes her, so the zero speed expected below shows that the lift
  // cleared it. The body is kinematic during the lift, and neither gravity nor old speed may add
  // to the curve.
  p->rb->SetVelocity({0, -3});
  SpawnBooster("Lift", R"({ "type": "LiftingUp", "movingType": "LiftingBig" })", {0, Y(*p)});
  const int64_t before = Lifts();
  Steps(1);
  const double t0 = E().GetTime().time;
  // Taken after the step that starts the lift, since she falls a little between the spawning of
  // the booster and the pickup.
  const float y0 = Y(*p);  // where the lift began
  ASSERT_TRUE(PlayerControll::isLiftingUp);
  EXPECT_EQ(Lifts(), before + 1);
  EXPECT_EQ(E().Find("Lift"), nullptr);
  EXPECT_EQ(p->rb->Type(), platform::BodyType::Kinematic);
  EXPECT_EQ(p->rb->Velocity(), (Vec2{0, 0}));
  EXPECT_TRUE(p->liftingItem->ActiveSelf());
  EXPECT_TRUE(p->anim->GetBool("isLifting"));

  // The height follows the curve: 3s² - 2s³ of the 50 units at the fraction s of 4 s.
  struct Sample {
    double s;
    double fraction;
  };
  // At a quarter of the time the curve gives 3 * 0.0625 - 2 * 0.015625 = 0.15625, so 7.8 of the 50
  // units. At its steepest the curve moves about 0.31 units a frame, so the tolerance of 0.6
  // allows for just under two frames.
  for (const Sample& at : {Sample{0.25, 0.15625}, Sample{0.5, 0.5}, Sample{0.75, 0.84375}}) {
    RunSeconds(t0 + at.s * 4.0 - E().GetTime().time);
    EXPECT_NEAR(Y(*p) - y0, 50.0 * at.fraction, 0.6) << "at " << at.s;
    EXPECT_TRUE(PlayerControll::isLiftingUp);
  }
  while (PlayerControll::isLiftingUp && E().GetTime().time - t0 < 6) E().Frame();
  EXPECT_NEAR(E().GetTime().time - t0, 4.0, 0.05);
  // The curve is flat at its end, so the last frame before 4 s lacks just some 0.003 units. That
  // is why this tolerance can be far tighter than the one for the linear lift.
  EXPECT_NEAR(Y(*p) - y0, 50.0f, 0.01f);
  EXPECT_EQ(p->rb->Type(), platform::BodyType::Dynamic);
  EXPECT_EQ(p->rb->Velocity().y, 5.0f) << "an ordinary jump at the end";
  EXPECT_FALSE(p->liftingItem->ActiveSelf());
  EXPECT_FALSE(p->anim->GetBool("isLifting"));

  // The shield covers the lift and 3 s more, 7 s in all, so the two checks stand at 6.9 s and 7.1
  // s.
  RunSeconds(t0 + 6.9 - E().GetTime().time);
  EXPECT_TRUE(PlayerControll::isInvulnerability);
  RunSeconds(0.2);
  EXPECT_FALSE(PlayerControll::isInvulnerability) << "4 s lift + 3 s";
}

TEST_F(BoosterTest, TheDefaultLiftTakesFiveSecondsForThirtyUnitsWithEightSecondsOfInvulnerability) {
  PlayerControll* p = SpawnGranny({0, 0}, 0.6116f);
  ASSERT_NE(p, nullptr);
  E().Frame();
  RunSeconds(1.2);
  p->rb->SetVelocity({0, -1});
  SpawnBooster("Lift", R"({ "type": "LiftingUp" })", {0, Y(*p)});
  Steps(1);
  const double t0 = E().GetTime().time;
  const float y0 = Y(*p);
  // The highest point is kept because the lift ends with a jump that hands her back to gravity,
  // which makes her height afterwards a poor measure of the lift.
  float top = y0;
  while (PlayerControll::isLiftingUp && E().GetTime().time - t0 < 7) {
    E().Frame();
    top = std::max(top, Y(*p));
  }
  EXPECT_NEAR(E().GetTime().time - t0, 5.0, 0.05);
  EXPECT_LE(top - y0, 30.0f + 1e-3f);
  // The linear mover covers 30 units in 300 frames, 0.1 a frame, so stopping one frame short costs
  // about 0.1 units.
  EXPECT_NEAR(top - y0, 30.0f, 0.25f) << "the last frame uses the last progress below 1";
  RunSeconds(t0 + 7.9 - E().GetTime().time);
  EXPECT_TRUE(PlayerControll::isInvulnerability);
  RunSeconds(0.2);
  EXPECT_FALSE(PlayerControll::isInvulnerability);
}

TEST_F(BoosterTest, ASecondLiftingBoosterDuringALiftDisappearsAndChangesNothing) {
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  E().Frame();
  RunSeconds(1.2);
  p->rb->SetVelocity({0, 0});
  const float y0 = Y(*p);
  SpawnBooster("Lift", R"({ "type": "LiftingUp" })", {0, y0});
  Steps(1);
  ASSERT_TRUE(PlayerControll::isLiftingUp);
  const int64_t lifts = Lifts();
  RunSeconds(2.0);
  SpawnBooster("Lift2", R"({ "type": "LiftingUp", "movingType": "LiftingBig" })", {0, Y(*p)});
  Steps(1);
  EXPECT_EQ(E().Find("Lift2"), nullptr) << "used up";
  EXPECT_EQ(Lifts(), lifts);
  EXPECT_FALSE(Mover("Big")->IsMoving());
  ASSERT_TRUE(RunWhile([] { return PlayerControll::isLiftingUp; }, 10.0))
      << "the lift did not end within 10 s";
  EXPECT_NEAR(Y(*p) - y0, 30.0f, 0.25f) << "the first lift, unchanged";
}

TEST_F(BoosterTest, NoJumpOffPlatformsOrSpringsWhileCarried) {
  EventCounter jumpSounds;
  Radio::Radio::OnNeedPlayJumpSound.Add(&jumpSounds, &EventCounter::On);
  auto* probe = Spawn("test/platform", PlatformJson("Plat", 2.0f, R"({ "type": "TestAfterJumpProbe" })"),
                      {0, 6});
  SpawnBooster("Spring", R"({ "type": "Spring" })", {0, 12}, {2, 0.4f});
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  E().Frame();
  RunSeconds(1.1);
  p->rb->SetVelocity({0, 0});
  // Back to the start, so that the way up leads past both the platform and the spring. The opening
  // jump had carried her about 5.5 units.
  p->Object().SetPosition({0, 0});
  SpawnBooster("Lift", R"({ "type": "LiftingUp" })", {0, 0});
  Steps(1);
  ASSERT_TRUE(PlayerControll::isLiftingUp);
  const int64_t springs = Springs();
  RunSeconds(4.0);  // passes the platform at 6 and the spring at 12 on the way to 30
  // Four of the five seconds bring her to about 24 units. Being above 14 proves that the spring at
  // 12 is behind her, so the zero counts below are not just a lift that fell short.
  EXPECT_GT(Y(*p), 14.0f);
  EXPECT_EQ(jumpSounds.count, 0);
  EXPECT_EQ(probe->GetComponent<AfterJumpProbe>()->calls, 0);
  EXPECT_EQ(Springs(), springs);
  EXPECT_EQ(p->rb->Velocity().y, 0.0f);
  Radio::Radio::OnNeedPlayJumpSound.Remove(&jumpSounds, &EventCounter::On);
}

TEST_F(BoosterTest, TiltingDuringALiftMovesTheCharacterSideways) {
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  E().Frame();
  RunSeconds(1.1);
  p->rb->SetVelocity({0, 0});
  SpawnBooster("Lift", R"({ "type": "LiftingUp" })", {0, Y(*p)});
  Steps(1);
  ASSERT_TRUE(PlayerControll::isLiftingUp);
  const float x0 = p->Object().Position().x;
  const float y0 = Y(*p);
  E().GetInput().SetScriptedAcceleration(Vec3{0.02f, 0, -1});
  Steps(25);
  // Each step adds the full tilt of 0.02, so 25 steps make 0.5 units. The exact sum relies on the
  // LowPassFilterFactor of 1 given in SpawnGranny, with no build-up over the first steps.
  EXPECT_NEAR(p->Object().Position().x - x0, 25 * 0.02f, 1e-4f);
  EXPECT_GT(Y(*p), y0);
}

TEST_F(BoosterTest, ALiftOfAKindWithoutAMoverIsRefusedWithAnErrorAndTheBoosterIsUsedUp) {
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  // Removed before the first frame, so the big kind has no mover at any time in this test. The
  // small one stays, which shows that a lift does not fall back to a mover of another kind.
  p->boosterMoving.erase(p->boosterMoving.begin() + 1);  // no big mover
  platform::LogCapture log;
  E().Frame();
  RunSeconds(1.1);
  p->rb->SetVelocity({0, 0});
  SpawnBooster("Lift", R"({ "type": "LiftingUp", "movingType": "LiftingBig" })", {0, Y(*p)});
  Steps(1);
  EXPECT_FALSE(PlayerControll::isLiftingUp);
  // The refusal has to come before any state is changed: a shield or a kinematic body left behind
  // would have no lift to end it.
  EXPECT_FALSE(PlayerControll::isInvulnerability);
  EXPECT_EQ(p->rb->Type(), platform::BodyType::Dynamic);
  EXPECT_EQ(E().Find("Lift"), nullptr);
  EXPECT_TRUE(log.ContainsError("no lift mover of kind LiftingBig"));
}

struct CameraCase {
  const char* name;
  float cameraY;  // the character starts at 0, so this is the follower's offset
  friend void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }
};

class LiftCameraTest : public BoosterTest, public ::testing::WithParamInterface<CameraCase> {};

// Samples the camera on every frame of the lift: with an offset of 0 or less it rides
// with the character on every frame; with a positive offset it moves only when she has
// reached its height, each time to her height plus the offset.
TEST_P(LiftCameraTest, TheLiftKeepsTheCameraAndGivesItBackInHalfASecond) {
  const CameraCase& c = GetParam();
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  FollowObj* follower = SpawnFollowingCamera(c.cameraY);
  E().Frame();
  ASSERT_EQ(follower->offset, c.cameraY);
  RunSeconds(1.1);
  p->rb->SetVelocity({0, 0});
  SpawnBooster("Lift", R"({ "type": "LiftingUp" })", {0, Y(*p)});
  SceneObject& cam = follower->Object();
  Steps(1);
  ASSERT_TRUE(PlayerControll::isLiftingUp);
  EXPECT_FALSE(follower->Enabled());
  int moves = 0, frames = 0;
  float lastCam = cam.Position().y;
  while (PlayerControll::isLiftingUp) {
    ASSERT_LT(frames, 10 * 60) << "the lift did not end within 10 s";
    E().Frame();
    if (!PlayerControll::isLiftingUp) break;
    ++frames;
    const float cy = cam.Position().y;
    if (cy != lastCam) {
      ++moves;
      EXPECT_NEAR(cy, Y(*p) + c.cameraY, 1e-3f) << "each move to the character's height + offset";
    } else {
      EXPECT_LT(Y(*p), cy + 1e-4f) << "it stays only while she is below it";
    }
    lastCam = cy;
    EXPECT_FALSE(follower->Enabled());
  }
  if (c.cameraY <= 0) {
    EXPECT_GE(moves, frames - 1) << "with the character on every frame";
  } else {
    EXPECT_LT(moves, frames / 4) << "in steps";
    EXPECT_GT(moves, 3);
  }
  EXPECT_EQ(cam.Position().x, 0.0f);
  EXPECT_EQ(cam.Position().z, -10.0f);

  // The return: 0.5 s of glide towards her height + offset, then the follower again.
  const double end = E().GetTime().time;
  while (!follower->Enabled() && E().GetTime().time - end < 2) E().Frame();
  EXPECT_NEAR(E().GetTime().time - end, 0.5, 1.5 / 60);
  EXPECT_NEAR(cam.Position().y, Y(*p) + c.cameraY, 0.15f);
  E().Frame();
  EXPECT_NEAR(cam.Position().y, Y(*p) + c.cameraY, 1e-3f) << "the follower has it";
}

INSTANTIATE_TEST_SUITE_P(Cases, LiftCameraTest,
                         ::testing::Values(CameraCase{"OffsetAbove", 3.2f},
                                           CameraCase{"OffsetZero", 0.0f},
                                           CameraCase{"OffsetBelow", -1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoosterTest, ALiftBegunDuringTheCameraReturnKeepsTheCameraUntilItsOwnReturn) {
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  FollowObj* follower = SpawnFollowingCamera(3.2f);
  E().Frame();
  RunSeconds(1.1);
  p->rb->SetVelocity({0, 0});
  SpawnBooster("Lift", R"({ "type": "LiftingUp" })", {0, Y(*p)});
  Steps(1);
  ASSERT_TRUE(RunWhile([] { return PlayerControll::isLiftingUp; }, 10.0))
      << "the lift did not end within 10 s";
  RunSeconds(0.2);  // in the return; the end jump's cooldown runs out later
  ASSERT_FALSE(follower->Enabled());
  p->rb->SetVelocity({0, 0});
  SpawnBooster("Lift2", R"({ "type": "LiftingUp", "movingType": "LiftingBig" })", {0, Y(*p)});
  Steps(1);
  ASSERT_TRUE(PlayerControll::isLiftingUp);
  RunSeconds(1.0);
  EXPECT_FALSE(follower->Enabled()) << "the first lift's return does not hand the camera back";
  ASSERT_TRUE(RunWhile([] { return PlayerControll::isLiftingUp; }, 10.0))
      << "the lift did not end within 10 s";
  RunSeconds(0.6);
  EXPECT_TRUE(follower->Enabled());
}

// The generator puts a booster in a platform's place: the platform's hidden visible part
// leaves a stand-in on the platform layer, which the automatic jump leaves alone (the
// booster makes the jump) and through which the death line retires the platform.
TEST_F(BoosterTest, ABoostersPlatformCannotBeJumpedOffAndStillRetiresAtTheDeathLine) {
  AddTemplate("test/plat", PlatformJson("Plat", 1.0f));
  AddTemplate("test/shieldtpl", R"({ "name": "Shield", "components": [
      { "type": "BoxCollider2D", "isTrigger": true, "size": [0.1, 0.1], "offset": [0, 5] },
      { "type": "Invulnerability" } ] })");
  Spawn("test/maker", R"({ "name": "Maker", "components": [
      { "type": "PlatformMaker", "needInitPlatforms": false, "boosterManager": "Maker",
        "platforms": [ { "difficaltLvl": 0, "platform": "test/plat" } ] },
      { "type": "BoosterManager", "boosters": [
        { "difficaltLvl": 0, "booster": "test/shieldtpl" } ] } ] })");
  PlatformMaker* maker = E().Find("Maker")->GetComponent<PlatformMaker>();
  SpawnCamera();
  SceneObject* plat = E().Instantiate(*E().GetContent().GetTemplate("test/plat"), {0, -0.6f});
  Platform* p = plat->GetComponent<Platform>();
  E().Frame();
  // The maker may decline a request, so it is asked again until the platform can no longer be
  // jumped on, which is the sign that a booster took its place. The limit keeps a maker that never
  // gives one from hanging the test.
  for (int i = 0; i < 60 && p->canJump; ++i) maker->TryAddBooster(p);
  ASSERT_FALSE(p->canJump) << "no booster given in 60 asks";
  // The maker did not create this platform, so it has to be entered in the chain by hand. Without
  // this the check at the end would pass without the death line having done anything.
  maker->platformsInGame.emplace_back(p);
  EventCounter jumpSounds;
  Radio::Radio::OnNeedPlayJumpSound.Add(&jumpSounds, &EventCounter::On);
  PlayerControll* g = SpawnGranny({0, 0});
  ASSERT_NE(g, nullptr);
  E().Frame();
  RunSeconds(1.1);
  // Moving slowly down lets an automatic jump happen, which needs a character that is not rising.
  // Gravity is 0, so her speed stays at -1 unless a jump replaces it.
  g->rb->SetVelocity({0, -1});
  g->Object().SetPosition({0, 0});  // the jump area overlaps the stand from now on
  Steps(10);
  EXPECT_LT(g->rb->Velocity().y, 0.0f) << "jumped off a booster's platform";
  EXPECT_EQ(jumpSounds.count, 0);
  Radio::Radio::OnNeedPlayJumpSound.Remove(&jumpSounds, &EventCounter::On);

  // The box is 3 high around the platform's own height, from -2.1 to 0.9, so the two overlap from
  // the start and no movement is needed for the touch.
  SceneObject* line = Spawn("test/line", R"({ "name": "Line", "components": [
      { "type": "BoxCollider2D", "isTrigger": true, "size": [12, 3] },
      { "type": "Destroyer" } ] })",
                             {0, -0.6f});
  line->GetComponent<Destroyer>()->platformMaker = maker;
  Steps(2);
  // The search compares addresses and does not read through `p`, so it holds even if the platform
  // has been destroyed by now.
  EXPECT_EQ(std::count_if(maker->platformsInGame.begin(), maker->platformsInGame.end(),
                          [p](const platform::Handle<Platform>& h) { return h.Get() == p; }),
            0)
      << "still in the chain";
}

// --- clean-up -----------------------------------------------------------------------

TEST_F(BoosterTest, TheCleanUpRegionRemovesALiftingBoosterOneSecondLaterAndNothingElse) {
  // With needInitPlatforms off the maker starts with no platforms of its own, so the count of
  // created platforms at the end can be compared with 0.
  Spawn("test/maker", R"({ "name": "Maker", "components": [
      { "type": "PlatformMaker", "needInitPlatforms": false } ] })");
  SceneObject* region = Spawn("test/region", R"({ "name": "Region", "components": [
      { "type": "BoxCollider2D", "isTrigger": true, "size": [7, 1] },
      { "type": "TriggerDestroyer" } ] })",
                              {0, 0});
  region->GetComponent<TriggerDestroyer>()->platformMaker = E().Find("Maker")->GetComponent<PlatformMaker>();
  // A lifting booster on a moving platform's root, as the placement puts it: the region
  // must not retire the platform for the booster's touch.
  SceneObject* plat = Spawn("test/plat", PlatformJson("Plat", 1.0f, R"({ "type": "Moveing" })"), {0, 3});
  SceneObject* lift = SpawnBooster("Lift", R"({ "type": "LiftingUp" })", {0, 3});
  // The lift is made a child at the platform's height and one frame is run, so both begin well
  // outside the region, which reaches up to 0.5. Then the lift alone is moved in, and the platform
  // stays at 3.
  lift->SetParent(plat);
  E().Frame();
  lift->SetPosition({0, 0});
  // A handle turns false once its object is destroyed, while the plain pointer would be left
  // dangling, so the checks after the delay go through the handle.
  const platform::Handle<SceneObject> h = lift;
  Steps(1);
  RunSeconds(0.9);
  EXPECT_TRUE(h) << "still there 0.9 s later";
  RunSeconds(0.2);
  EXPECT_FALSE(h) << "gone after 1 s";
  EXPECT_NE(E().Find("Plat"), nullptr) << "its platform is not retired for it";
  // Retiring a platform makes the maker build a replacement, so a count of 0 confirms that the
  // region did not treat the booster's touch as the platform's.
  EXPECT_EQ(E().Find("Maker")->GetComponent<PlatformMaker>()->wasCreatedPlatforms, 0);
}

}  // namespace
}  // namespace game_test
