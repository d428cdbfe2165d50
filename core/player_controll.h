#pragma once
// PlayerControll: the character. It bounces by itself (the jump area jumps off every
// platform it touches while not rising); the player steers it sideways by the filtered
// tilt or the keys A and D and throws with the space key. It turns to face its way,
// records the greatest height reached (the score) and resets the run's static state
// when a run starts.
//
// The character is three objects: the root (this component, a dynamic Body2D, the
// Animator, the Weapon), a child tagged "PlayerShape" with the body collider and a
// PlayerShape, and a child trigger at the feet tagged "PlayerJumpArea" with an AutoJump.
//
// Timing: the steering step runs on every fixed step; cooldowns and the calibration
// count game time, so they stand still while the time scale is 0.
#include <cstdint>
#include <string>
#include <vector>

#include "core/game_types.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/physics2d.h"
#include "platform/routine.h"
#include "platform/ui/animator.h"

class BoosterMoving;
class GameUi;
class LiftingUp;
class Weapon;

class PlayerControll : public platform::Component {
 public:
  // --- designer fields ---
  // Told of the death; set by the scene's character set-up.
  platform::Handle<GameUi> gameUi;
  PlayerTypeId playerId = PlayerTypeId::Default;
  platform::Handle<platform::Animator> anim;
  // The lift movers, one per kind; set by the scene's character set-up.
  std::vector<platform::Handle<BoosterMoving>> boosterMoving;
  platform::Handle<Weapon> weapon;
  platform::Handle<platform::SceneObject> invulnerabilityEffect;
  platform::Handle<platform::SceneObject> liftingItem;
  // Minimum seconds between two turns.
  float flipCdTime = 0.2f;
  // Dead zone of the tilt steering, units per step.
  float minVel = 0.001f;
  // Upward speed of an ordinary jump, units per second.
  float jumpHeight = 5.0f;
  // Weight of the current reading in the tilt filter; the sensitivity is added once a run.
  float LowPassFilterFactor = 0.03f;
  // The calibration reading.
  platform::Vec3 lowPassValue{0, 0, 0};
  platform::Handle<platform::Body2D> rb;

  // --- run state shared by the whole program ---
  static inline int32_t scoreBeforeResurrect = 0;
  static inline float maxScore = 0.0f;
  static inline float offsetForChandeBorder = 0.6f;
  static inline PlayerState playerState = PlayerState::Alive;
  static inline float xPos = 0.0f;
  static inline bool isInvulnerability = false;
  static inline bool isResurrect = false;
  static inline int32_t amountOfDeath = 0;
  static inline bool isLiftingUp = false;
  static inline bool needResetBonuses = true;

  // Seconds from run start to the calibration; steering per fixed step for a held key;
  // divisor of the sensitivity added to the filter weight.
  static constexpr float kCalibrationDelay = 0.7f;
  static constexpr float kKeyStep = 0.07f;
  static constexpr float kSensitivityDivisor = 1.2f;
  static constexpr float kJumpCooldown = 1.0f;
  static constexpr float kJumpAnimationSeconds = 1.0f;
  // After death the body falls on for this long, then stops where it is.
  static constexpr float kStopFallingDelay = 8.0f;
  // The big spring's spin: one full turn about z in this many seconds.
  static constexpr float kSpinSeconds = 2.0f;
  static constexpr float kSpinDegrees = 360.0f;
  // The invulnerability effect blinks during the last seconds, changing at this interval.
  static constexpr float kBlinkPhase = 2.0f;
  static constexpr float kBlinkInterval = 0.25f;
  // The invulnerability of a lift outlasts it by this much.
  static constexpr float kLiftExtraInvulnerability = 3.0f;

  static void DeclareFields(platform::FieldList<PlayerControll>& f);

  // Run start, opening jump, then OnPlayerEnabled.
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  void ResetValues();
  void PrepareSesativity();
  // lowPassValue blended towards the current reading by the clamped filter weight.
  platform::Vec3 filterAccelValue() const;
  void MoveRight(float inc);
  void MoveLeft(float inc);
  void Flip();
  // Tries a jump with upward speed `addForce`: refused during the cooldown, after death,
  // while the body rises and while it is not dynamic (carried by a lift, stopped after
  // death). The speed replaces the vertical velocity.
  bool Jump(float addForce);
  bool Jump() { return Jump(jumpHeight); }
  // Ends the jump cooldown.
  void jumpInCdTrue();
  void ShowJumpEffect(bool showAnimation, bool playSound);
  void ThrowBottle();

  // Ends the run, once: the death line forces it; an obstacle cannot kill while the
  // character is invulnerable. Settles the pre-game bonuses and hands the score to the
  // death menu.
  void IsDead(bool forceDead);
  // The money bonus text directly followed by the score bonus text ("" without bonuses);
  // the money bonus is settled first.
  std::string ApplyBonuses();
  // "moneyBonus " + m + a line break, where m is the percentage of this run's coins
  // rounded up; m is also paid into the coin account (with its money event, none when m
  // is 0). "" without a money percentage.
  std::string TryApplyMoneyBonus();
  // "  scoreBonus " + a, where a (the percentage of the whole run's score, rounded up)
  // is added to maxScore. "" without a score percentage.
  std::string TryApplyScoreBonus();
  void StopFallingDown();

  // --- boosters ---
  // Starts the invulnerability for `timeForApply` seconds, or starts it afresh: steady
  // effect, then `kBlinkPhase` seconds of blinking, then off.
  void EnableInvulnerability(float timeForApply);
  // The big spring's spin: one turn in kSpinSeconds; the character cannot turn meanwhile.
  void BigSpringAnimation();
  void EndBigSpringAnimation();
  // Lifts the character with the mover of the booster's kind, unless a lift is running.
  // Invulnerable for the lift and kLiftExtraInvulnerability seconds beyond.
  void LiftingUp(::LiftingUp& liftingUp);
  // Called by the mover at the end of the lift: gravity back and an ordinary jump.
  void LiftingEnd();
  void LiftingEffects(bool showOrHih);

  bool FacingRight() const { return facingRight; }
  bool JumpInCd() const { return jumpInCd; }
  bool FlipInCd() const { return flipInCd; }
  bool IsBigSpringAnim() const { return isBigSpringAnim; }

 private:
  platform::Routine FlipCd();
  platform::Routine StopJumpAnimation();
  platform::Routine StopAttackCor();
  platform::Routine DisableInvulnerability(float timeToAppl);
  platform::Routine Rotate(float duration);

  bool facingRight = true;
  bool flipInCd = false;
  platform::RoutineHandle invulnerabilityCor;
  platform::RoutineHandle jumpAnim;
  bool isBigSpringAnim = false;
  bool jumpInCd = false;
};

// The character's body collider; triggers reach the controller through it.
class PlayerShape : public platform::Component {
 public:
  platform::Handle<PlayerControll> playerControll;
  static void DeclareFields(platform::FieldList<PlayerShape>& f) {
    f.Add("playerControll", &PlayerShape::playerControll);
  }
};

// The jump area at the character's feet: jumps off every platform collider it overlaps
// while the body is not rising.
class AutoJump : public platform::Component {
 public:
  platform::Handle<PlayerControll> playerControll;
  static void DeclareFields(platform::FieldList<AutoJump>& f) {
    f.Add("playerControll", &AutoJump::playerControll);
  }
  void OnTriggerStay(platform::BoxCollider2D& other) override;
};
