// The character's controller: the opening jump, the jump rules, the tilt filter and its
// dead zone, the keys and the turns, the recorded height, the run start; and the
// automatic jump off platforms.

#include "core/player_controll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game_test_support.h"
#include "level/platform.h"
#include "platform/physics2d.h"

namespace game_test {
namespace {

using platform::Key;
using platform::Vec2;
using platform::Vec3;

// Counts raises of one event of the bus.
struct EventCounter {
  int count = 0;
  void On() { ++count; }
};

class PlayerTest : public GameFixture {
 protected:
  // The character as the game scene builds it (root with body and controller, the shape,
  // the jump area), without art. With gravity 0 it moves only as the test says.
  PlayerControll* SpawnGranny(Vec3 at, float gravityScale = 0.0f, float lowPassFilterFactor = 1.0f,
                              const std::string& scale = "[1, 1]") {
    const std::string json = R"({ "name": "Granny", "scale": )" + scale + R"(, "components": [
        { "type": "Body2D", "bodyType": "Dynamic", "gravityScale": )" +
                             std::to_string(gravityScale) + R"( },
        { "type": "PlayerControll", "rb": "Granny", "jumpHeight": 5,
          "LowPassFilterFactor": )" +
                             std::to_string(lowPassFilterFactor) +
                             R"( } ],
      "children": [
        { "name": "Shape", "tag": "PlayerShape", "components": [
            { "type": "BoxCollider2D", "size": [0.5, 0.9], "isTrigger": true },
            { "type": "PlayerShape", "playerControll": "Granny" } ] },
        { "name": "JumpArea", "tag": "PlayerJumpArea", "position": [0, -0.5], "components": [
            { "type": "BoxCollider2D", "size": [0.46, 0.14], "isTrigger": true },
            { "type": "AutoJump", "playerControll": "Granny" } ] } ] })";
    platform::SceneObject* o = Spawn("test/granny", json, at);
    return o ? o->GetComponent<PlayerControll>() : nullptr;
  }
  void Tilt(Vec3 g) { E().GetInput().SetScriptedAcceleration(g); }
  static float X(const PlayerControll& p) { return p.Object().Position().x; }
};

TEST_F(PlayerTest, TheRunOpensWithAJumpEvenWithoutAPlatform) {
  EventCounter enabled;
  Radio::Radio::OnPlayerEnabled.Add(&enabled, &EventCounter::On);
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->rb->Velocity().y, 0.0f);
  E().Frame();  // 1/60 s: the start runs, no fixed step yet
  EXPECT_EQ(p->rb->Velocity().y, p->jumpHeight);
  EXPECT_TRUE(p->JumpInCd());
  EXPECT_EQ(enabled.count, 1);
}

struct JumpCase {
  const char* name;
  double secondsAfterOpeningJump;
  float verticalSpeed;
  bool dead;
  bool jumps;
};

class JumpRuleTest : public PlayerTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpRuleTest, JumpIsRefusedInTheCooldownWhileRisingAndAfterDeath) {
  const JumpCase& c = GetParam();
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  E().Frame();
  RunSeconds(c.secondsAfterOpeningJump);
  p->rb->SetVelocity({0.25f, c.verticalSpeed});
  if (c.dead) PlayerControll::playerState = PlayerState::Dead;
  EXPECT_EQ(p->Jump(), c.jumps);
  EXPECT_EQ(p->rb->Velocity().y, c.jumps ? p->jumpHeight : c.verticalSpeed);
  EXPECT_EQ(p->rb->Velocity().x, 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Cases, JumpRuleTest,
                         ::testing::Values(JumpCase{"WithinTheCooldown", 0.95, -1.0f, false, false},
                                           JumpCase{"AfterTheCooldown", 1.05, -1.0f, false, true},
                                           JumpCase{"StandingStillAfterTheCooldown", 1.05, 0.0f,
                                                    false, true},
                                           JumpCase{"WhileRising", 1.05, 0.01f, false, false},
                                           JumpCase{"AfterDeath", 1.05, -1.0f, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, AJumpReplacesTheVerticalSpeedOfAFastFall) {
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  E().Frame();
  RunSeconds(1.05);
  p->rb->SetVelocity({-1.5f, -40.0f});
  ASSERT_TRUE(p->Jump(p->jumpHeight));
  EXPECT_EQ(p->rb->Velocity(), (Vec2{-1.5f, 5.0f}));
  // And a second jump at once is refused: the body now rises and the cooldown runs.
  EXPECT_FALSE(p->Jump());
}

struct TiltCase {
  const char* name;
  float tiltX;
  float movePerStep;
};

class DeadZoneTest : public PlayerTest, public ::testing::WithParamInterface<TiltCase> {};

// Before the calibration the reference is (0, 0, 0) and the weight the designer's 1, so
// the filtered x is the reading itself.
TEST_P(DeadZoneTest, FilteredTiltMovesByItselfEveryFixedStepOutsideTheDeadZone) {
  const TiltCase& c = GetParam();
  PlayerControll* p = SpawnGranny({0.5f, 0});
  ASSERT_NE(p, nullptr);
  Tilt({c.tiltX, 0, -1});
  Steps(10);  // 0.2 s, well before the calibration
  EXPECT_NEAR(X(*p) - 0.5f, 10 * c.movePerStep, 1e-5f);
  EXPECT_EQ(PlayerControll::xPos, X(*p));
}

INSTANTIATE_TEST_SUITE_P(Cases, DeadZoneTest,
                         ::testing::Values(TiltCase{"Level", 0.0f, 0.0f},
                                           TiltCase{"AtTheDeadZoneRight", 0.001f, 0.0f},
                                           TiltCase{"AtTheDeadZoneLeft", -0.001f, 0.0f},
                                           TiltCase{"JustOutsideTheDeadZone", 0.002f, 0.002f},
                                           TiltCase{"RightByAThird", 0.3f, 0.3f},
                                           TiltCase{"LeftByAThird", -0.3f, -0.3f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FilterCase {
  const char* name;
  float designerWeight;
  bool storeSensitivity;
  float storedSensitivity;
  float weightAfterCalibration;  // before clamping
  float filteredX;
};

class TiltFilterTest : public PlayerTest, public ::testing::WithParamInterface<FilterCase> {};

// Calibration reading x 0.1; later reading x 0.4.
TEST_P(TiltFilterTest, CalibrationAddsTheSensitivityAndTheFilterBlendsByTheClampedWeight) {
  const FilterCase& c = GetParam();
  if (c.storeSensitivity) store_.SetFloat("accelerationSesetivity", c.storedSensitivity);
  PlayerControll* p = SpawnGranny({0, 0}, 0.0f, c.designerWeight);
  ASSERT_NE(p, nullptr);
  const Vec3 calibration{0.1f, 0.2f, -0.9f};
  Tilt(calibration);
  RunSeconds(0.68);
  EXPECT_EQ(p->lowPassValue, (Vec3{0, 0, 0}));
  EXPECT_EQ(p->LowPassFilterFactor, c.designerWeight);
  if (!c.storeSensitivity) {
    EXPECT_FALSE(store_.HasKey("accelerationSesetivity")) << "read before the calibration";
  }

  RunSeconds(0.1);
  EXPECT_EQ(p->lowPassValue, calibration);
  EXPECT_NEAR(p->LowPassFilterFactor, c.weightAfterCalibration, 1e-6f);
  // A missing sensitivity reads as the default, which is stored at that read.
  const float expectStored = c.storeSensitivity ? c.storedSensitivity : 0.5f;
  EXPECT_EQ(store_.GetFloat("accelerationSesetivity"), expectStored);

  Tilt({0.4f, -0.3f, -0.8f});
  const Vec3 f = p->filterAccelValue();
  EXPECT_NEAR(f.x, c.filteredX, 1e-6f);
  const float w = std::clamp(c.weightAfterCalibration, 0.0f, 1.0f);
  EXPECT_NEAR(f.y, 0.2f + (-0.3f - 0.2f) * w, 1e-6f);
  EXPECT_NEAR(f.z, -0.9f + (-0.8f + 0.9f) * w, 1e-6f);

  // The steering follows the filtered value, not the phone.
  const float x0 = X(*p);
  Steps(5);
  EXPECT_NEAR(X(*p) - x0, 5 * c.filteredX, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TiltFilterTest,
    ::testing::Values(
        FilterCase{"DefaultSensitivityIsStoredAndAdded", 0.45f, false, 0, 0.45f + 0.5f / 1.2f,
                   0.1f + 0.3f * (0.45f + 0.5f / 1.2f)},
        // The middle of the bar is a choice of its own: nothing added to the weight.
        FilterCase{"StoredZeroAddsNothing", 0.45f, true, 0.0f, 0.45f, 0.1f + 0.3f * 0.45f},
        FilterCase{"StoredSensitivityIsAdded", 0.2f, true, 0.3f, 0.2f + 0.25f, 0.1f + 0.3f * 0.45f},
        // 0.03 - 0.42 < 0: the weight clamps to 0 and the phone no longer steers.
        FilterCase{"NegativeWeightClampsToTheCalibration", 0.03f, true, -0.5f, 0.03f - 0.5f / 1.2f,
                   0.1f},
        FilterCase{"WeightAboveOneClampsToTheReading", 0.9f, true, 0.5f, 0.9f + 0.5f / 1.2f, 0.4f}),
    [](const auto& info) { return std::string(info.param.name); });

// The arrow keys tilt a virtual phone. Held while the calibration is taken, they must
// not become its reference: once released, the character stands still.
TEST_F(PlayerTest, AnArrowKeyHeldDuringTheCalibrationLeavesNoDrift) {
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  E().GetInput().SetKey(Key::Right, true);
  RunSeconds(1.0);
  EXPECT_EQ(p->lowPassValue, (Vec3{0, 0, -1})) << "the level phone is the reference";
  E().GetInput().SetKey(Key::Right, false);
  RunSeconds(0.5);  // the virtual phone levels out again (ramping at 0.5 g/s)
  ASSERT_EQ(E().GetInput().Acceleration(), (Vec3{0, 0, -1}));
  const float x0 = X(*p);
  Steps(50);
  EXPECT_FLOAT_EQ(X(*p), x0) << "no key held, no drift";
}

TEST_F(PlayerTest, HoldingAAndDTogetherGoesNowhereAndTheSecondTurnIsRefused) {
  PlayerControll* p = SpawnGranny({0.25f, 0});
  ASSERT_NE(p, nullptr);
  E().Frame();
  p->MoveLeft(-0.1f);  // face left first
  ASSERT_FALSE(p->FacingRight());
  RunSeconds(0.3);  // the turn's cooldown is over
  ASSERT_FALSE(p->FlipInCd());

  const float x0 = X(*p);
  E().GetInput().SetKey(Key::A, true);
  E().GetInput().SetKey(Key::D, true);
  Steps(1);
  EXPECT_NEAR(X(*p), x0, 1e-6f);
  // D turned right; A's turn back to the left came in the same step and was refused.
  EXPECT_TRUE(p->FacingRight());
  EXPECT_TRUE(p->FlipInCd());
  EXPECT_GT(p->Object().LocalScale().x, 0.0f);
  Steps(5);  // still within the 0.2 s cooldown
  EXPECT_NEAR(X(*p), x0, 1e-5f);
  EXPECT_TRUE(p->FacingRight());
}

TEST_F(PlayerTest, AKeyMovesSevenHundredthsPerStep) {
  PlayerControll* p = SpawnGranny({0, 0});
  ASSERT_NE(p, nullptr);
  E().GetInput().SetKey(Key::D, true);
  Steps(10);
  EXPECT_NEAR(X(*p), 0.7f, 1e-5f);
  E().GetInput().SetKey(Key::D, false);
  E().GetInput().SetKey(Key::A, true);
  Steps(20);
  EXPECT_NEAR(X(*p), -0.7f, 1e-5f);
}

TEST_F(PlayerTest, TurningMirrorsTheRootAndTheCooldownOnlyBlocksTheTurn) {
  PlayerControll* p = SpawnGranny({0, 0}, 0.0f, 1.0f, "[1.5, 2]");
  ASSERT_NE(p, nullptr);
  E().Frame();
  ASSERT_TRUE(p->FacingRight());

  p->MoveLeft(-0.1f);
  EXPECT_FALSE(p->FacingRight());
  EXPECT_EQ(p->Object().LocalScale(), (Vec3{-1.5f, 2, 1}));

  RunSeconds(0.1);
  p->MoveRight(0.3f);  // within the cooldown: moves, does not turn
  EXPECT_FALSE(p->FacingRight());
  EXPECT_EQ(p->Object().LocalScale().x, -1.5f);
  EXPECT_NEAR(X(*p), 0.2f, 1e-6f);

  RunSeconds(0.15);
  p->MoveRight(0.1f);
  EXPECT_TRUE(p->FacingRight());
  EXPECT_EQ(p->Object().LocalScale(), (Vec3{1.5f, 2, 1}));
  EXPECT_NEAR(X(*p), 0.3f, 1e-6f);
}

TEST_F(PlayerTest, ADeadCharacterNeitherSteersNorJumpsButStillRecordsHeight) {
  PlayerControll* p = SpawnGranny({0, 1.0f});
  ASSERT_NE(p, nullptr);
  E().Frame();
  RunSeconds(1.1);
  PlayerControll::playerState = PlayerState::Dead;
  p->rb->SetVelocity({0, 0});
  Tilt({0.3f, 0, -1});
  E().GetInput().SetKey(Key::A, true);
  const Vec3 before = p->Object().Position();
  const Vec3 scale = p->Object().LocalScale();
  Steps(10);
  EXPECT_EQ(p->Object().Position(), before);
  EXPECT_EQ(p->Object().LocalScale(), scale);
  EXPECT_FALSE(p->Jump());
  EXPECT_EQ(PlayerControll::maxScore, before.y);
}

TEST_F(PlayerTest, TheRecordedHeightNeverDecreasesWhileFalling) {
  PlayerControll* p = SpawnGranny({0, 2.0f}, 1.0f);
  ASSERT_NE(p, nullptr);
  float highestBeforeStep = -1e9f;
  float lastMax = 0;
  for (int i = 0; i < 150; ++i) {  // 3 s: up to the apex and far back down
    highestBeforeStep = std::max(highestBeforeStep, p->Object().Position().y);
    Steps(1);
    ASSERT_GE(PlayerControll::maxScore, lastMax) << "step " << i;
    // The step records the height before its own physics.
    ASSERT_EQ(PlayerControll::maxScore, highestBeforeStep) << "step " << i;
    lastMax = PlayerControll::maxScore;
  }
  EXPECT_LT(p->Object().Position().y, 0.0f);
  EXPECT_NEAR(PlayerControll::maxScore, 2.0f + 25.0f / (2 * 9.81f), 0.06f);
}

struct RunStartCase {
  const char* name;
  bool isResurrect;
  bool needResetBonuses;
  float heightOfLastLife;
  int32_t scoreBeforeResurrect;
  int32_t amountOfDeath;
  bool percentagesKept;
};

class RunStartTest : public PlayerTest, public ::testing::WithParamInterface<RunStartCase> {};

TEST_P(RunStartTest, ResetValuesSettlesTheRunState) {
  const RunStartCase& c = GetParam();
  PlayerControll::isResurrect = c.isResurrect;
  PlayerControll::needResetBonuses = c.needResetBonuses;
  PlayerControll::maxScore = c.heightOfLastLife;
  PlayerControll::scoreBeforeResurrect = 99;
  PlayerControll::amountOfDeath = 5;
  PlayerControll::playerState = PlayerState::Dead;
  PlayerControll::isInvulnerability = true;
  PlayerControll::isLiftingUp = true;
  CoinBonus::pickUpedPerSession = 7;
  PreGameBonuses::moneyPercentsBonus = 20;
  PreGameBonuses::scorePercentsBonus = 30;
  E().GetTime().timeScale = 0.25f;

  ASSERT_NE(SpawnGranny({0, -1.0f}), nullptr);
  E().Frame();  // the start, no fixed step yet

  EXPECT_EQ(PlayerControll::scoreBeforeResurrect, c.scoreBeforeResurrect);
  EXPECT_EQ(PlayerControll::amountOfDeath, c.amountOfDeath);
  EXPECT_EQ(PreGameBonuses::moneyPercentsBonus, c.percentagesKept ? 20 : 0);
  EXPECT_EQ(PreGameBonuses::scorePercentsBonus, c.percentagesKept ? 30 : 0);
  EXPECT_EQ(PlayerControll::maxScore, 0.0f);
  EXPECT_EQ(CoinBonus::pickUpedPerSession, 0);
  EXPECT_EQ(PlayerControll::playerState, PlayerState::Alive);
  EXPECT_FALSE(PlayerControll::isInvulnerability);
  EXPECT_FALSE(PlayerControll::isLiftingUp);
  EXPECT_FALSE(PlayerControll::isResurrect);
  EXPECT_TRUE(PlayerControll::needResetBonuses);
  EXPECT_EQ(E().GetTime().timeScale, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunStartTest,
    ::testing::Values(
        RunStartCase{"FreshRunClearsThePercentages", false, true, 37.9f, 0, 0, false},
        RunStartCase{"FreshRunAfterTheBonusScreenKeepsThem", false, false, 37.9f, 0, 0, true},
        RunStartCase{"ResurrectionCarriesTheTruncatedHeight", true, false, 37.9f, 37, 1, true},
        RunStartCase{"ResurrectionNeverClearsThePercentages", true, true, 12.2f, 12, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, APercentageSurvivesExactlyOneFreshRunStart) {
  PreGameBonuses::scorePercentsBonus = 25;
  PlayerControll::needResetBonuses = false;  // as the bonus screen leaves it
  ASSERT_NE(SpawnGranny({0, -1.0f}), nullptr);
  E().Frame();
  EXPECT_EQ(PreGameBonuses::scorePercentsBonus, 25);
  E().DestroyAllObjects();
  ASSERT_NE(SpawnGranny({0, -1.0f}), nullptr);  // the next restart
  E().Frame();
  EXPECT_EQ(PreGameBonuses::scorePercentsBonus, 0);
}

// --- the automatic jump ----------------------------------------------------------------

struct AutoJumpCase {
  const char* name;
  int layer;
  // Components on the touched collider's own object, e.g. a Platform.
  const char* colliderComponents;
  bool colliderHasParent;
  bool jumps;
};

class AutoJumpTest : public PlayerTest, public ::testing::WithParamInterface<AutoJumpCase> {};

// The character hovers (no gravity) until the cooldown of its opening jump is over, then
// is put onto the pad, falling slowly.
TEST_P(AutoJumpTest, JumpsOffPlatformCollidersWhileFalling) {
  const AutoJumpCase& c = GetParam();
  EventCounter sounds;
  Radio::Radio::OnNeedPlayJumpSound.Add(&sounds, &EventCounter::On);
  const std::string collider = std::string(R"({ "type": "BoxCollider2D", "size": [1.6, 0.2] })") +
                               (*c.colliderComponents ? ", " : "") + c.colliderComponents;
  const std::string layer = std::to_string(c.layer);
  const std::string pad =
      c.colliderHasParent
          ? R"({ "name": "Pad", "components": [ { "type": "TestAfterJumpProbe" } ],
               "children": [ { "name": "Visible", "layer": )" +
                layer + R"(, "components": [ )" + collider + R"( ] } ] })"
          : R"({ "name": "Pad", "layer": )" + layer + R"(, "components": [ )" + collider + " ] }";
  platform::SceneObject* padObject = Spawn("test/pad", pad, {0, 0});
  ASSERT_NE(padObject, nullptr);
  PlayerControll* p = SpawnGranny({0, 20});
  ASSERT_NE(p, nullptr);
  E().Frame();
  RunSeconds(1.1);
  ASSERT_FALSE(p->JumpInCd());

  p->Object().SetPosition({0, 0.5f, 0});  // the jump area now overlaps the pad's top
  p->rb->SetVelocity({0, -1});
  Steps(1);
  EXPECT_EQ(p->rb->Velocity().y, c.jumps ? p->jumpHeight : -1.0f);
  EXPECT_EQ(sounds.count, c.jumps ? 1 : 0);
  if (auto* probe = padObject->GetComponent<AfterJumpProbe>()) {
    EXPECT_EQ(probe->calls, c.jumps ? 1 : 0);
  }
  // Rising (and cooling down) over the same pad: no second jump.
  Steps(3);
  EXPECT_EQ(sounds.count, c.jumps ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoJumpTest,
    ::testing::Values(AutoJumpCase{"PlatformLayer", 8, "", true, true},
                      AutoJumpCase{"DefaultLayer", 0, "", true, false},
                      AutoJumpCase{"DeadObstacleLayer", 9, "", true, false},
                      AutoJumpCase{"PlatformThatAllowsJumps", 8, R"({ "type": "Platform" })", true,
                                   true},
                      AutoJumpCase{"PlatformWithABooster", 8,
                                   R"({ "type": "Platform", "canJump": false })", true, false},
                      AutoJumpCase{"PlatformColliderWithoutParent", 8, "", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game_test
