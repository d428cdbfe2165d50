#include "core/player_controll.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/pre_game_bonuses.h"
#include "boosters/bank.h"
#include "boosters/booster_moving.h"
#include "boosters/booster_tally.h"
#include "boosters/lifting_up.h"
#include "boosters/coin_bonus.h"
#include "core/constants.h"
#include "core/game_ui.h"
#include "core/play_events.h"
#include "core/radio.h"
#include "level/i_after_jump.h"
#include "level/platform.h"
#include "meta/settings_page.h"
#include "obstacles/weapon.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store/store.h"

using platform::Vec3;

void PlayerControll::DeclareFields(platform::FieldList<PlayerControll>& f) {
  f.Add("gameUi", &PlayerControll::gameUi);
  f.Add("playerId", &PlayerControll::playerId);
  f.Add("anim", &PlayerControll::anim);
  f.Add("boosterMoving", &PlayerControll::boosterMoving);
  f.Add("weapon", &PlayerControll::weapon);
  f.Add("invulnerabilityEffect", &PlayerControll::invulnerabilityEffect);
  f.Add("liftingItem", &PlayerControll::liftingItem);
  f.Add("flipCdTime", &PlayerControll::flipCdTime);
  f.Add("minVel", &PlayerControll::minVel);
  f.Add("jumpHeight", &PlayerControll::jumpHeight);
  f.Add("LowPassFilterFactor", &PlayerControll::LowPassFilterFactor);
  f.Add("lowPassValue", &PlayerControll::lowPassValue);
  f.Add("rb", &PlayerControll::rb);
}

void PlayerControll::Start() {
  // Must come before Jump, which refuses while the state is still Dead from the last run or the
  // body is not dynamic.
  ResetValues();
  Jump(jumpHeight);
  Radio::Radio::PlayerEnabled();
}

void PlayerControll::OnDestroy() {
  Radio::Radio::PlayerDisabled();
}

void PlayerControll::ResetValues() {
  amountOfDeath = 0;
  scoreBeforeResurrect = 0;
  isLiftingUp = false;
  if (isResurrect) {
    // Taken before maxScore is cleared below, so the rescued run continues from the earlier
    // height, including any score bonus added to it at death.
    scoreBeforeResurrect = static_cast<int32_t>(maxScore);
    needResetBonuses = true;
    // Makes IsDead hide the resurrect button at the next death, which limits a run to one rescue.
    amountOfDeath = 1;
  } else {
    CoinBonus::pickUpedPerSession = 0;
    // If the flag is false here, the percentages survive this start; it is set again below, so the
    // next plain start clears them.
    if (needResetBonuses) {
      PreGameBonuses::moneyPercentsBonus = 0;
      PreGameBonuses::scorePercentsBonus = 0;
    }
  }
  CoinBonus::pickUpedPerSession = 0;
  maxScore = 0;
  if (rb) rb->SetType(platform::BodyType::Dynamic);
  if (invulnerabilityEffect) invulnerabilityEffect->SetActive(false);
  isInvulnerability = false;
  GetEngine().GetTime().timeScale = 1.0f;
  playerState = PlayerState::Alive;
  needResetBonuses = true;
  // Used up here, so the following load is an ordinary run unless another rescue sets it.
  isResurrect = false;
  CallLater(&PlayerControll::PrepareSesativity, kCalibrationDelay);
}

void PlayerControll::PrepareSesativity() {
  // Without a sensor the keys tilt a virtual phone; a key held at this moment must not
  // become the reference, or the character would drift for the whole run.
  lowPassValue = GetEngine().GetInput().SensorAcceleration();
  LowPassFilterFactor += SettingsPage::GetSensetivityVal() / kSensitivityDivisor;
}

// Blends from the fixed reference towards the current reading and remembers nothing between calls.
// With reference 0.1, reading 0.5 and weight 0.25 the result is 0.2.
Vec3 PlayerControll::filterAccelValue() const {
  const Vec3 reading = GetEngine().GetInput().Acceleration();
  // The sensitivity setting is added to the factor, so the sum can leave the range; clamping
  // prevents overshooting the reading.
  const float w = std::clamp(LowPassFilterFactor, 0.0f, 1.0f);
  return lowPassValue + (reading - lowPassValue) * w;
}

void PlayerControll::FixedUpdate() {
  const float f = filterAccelValue().x;
  // Tilt within minVel is ignored, so small tremors do not move or turn the character.
  if (std::abs(f) > minVel) {
    if (f > 0) {
      MoveRight(f);
    } else {
      MoveLeft(f);
    }
  }
  const platform::Input& input = GetEngine().GetInput();
  // The keys add their step to any tilt movement of the same step. The amounts are distances per
  // fixed step, not speeds, so changing the fixed rate changes how fast the character moves.
  if (input.GetKey(platform::Key::D)) MoveRight(kKeyStep);
  if (input.GetKey(platform::Key::A)) MoveLeft(-kKeyStep);
  if (input.GetKey(platform::Key::Space)) ThrowBottle();
  const Vec3 p = Object().Position();
  if (p.y > maxScore) maxScore = p.y;
  xPos = p.x;
}

void PlayerControll::MoveRight(float inc) {
  if (playerState == PlayerState::Dead) return;
  if (!facingRight) Flip();
  Object().Translate({inc, 0, 0});
}

// Expects a negative `inc`, since the value is added to x as it is.
void PlayerControll::MoveLeft(float inc) {
  if (playerState == PlayerState::Dead) return;
  // Flip may refuse during its cooldown or a spin; the character still moves, facing the old way
  // for a while.
  if (facingRight) Flip();
  Object().Translate({inc, 0, 0});
}

void PlayerControll::Flip() {
  if (flipInCd || isBigSpringAnim) return;
  StartRoutine(FlipCd());
  facingRight = !facingRight;
  Vec3 s = Object().LocalScale();
  // Mirrors the whole object; facingRight and the sign of this scale must change together.
  s.x = -s.x;
  Object().SetLocalScale(s);
}

platform::Routine PlayerControll::FlipCd() {
  flipInCd = true;
  co_await platform::Wait{flipCdTime};
  flipInCd = false;
}

// Returns true only if the speed was really set, which AutoJump relies on. Refusing while the body
// rises lets the character pass up through platforms.
bool PlayerControll::Jump(float addForce) {
  if (jumpInCd || playerState == PlayerState::Dead || !rb || rb->Velocity().y > 0) return false;
  // A kinematic body would keep the speed forever and rise on its own through the lift.
  if (rb->Type() != platform::BodyType::Dynamic) return false;
  // Replaces the vertical speed instead of adding to it, so every jump is equally strong however
  // fast the fall was.
  rb->SetVelocity({rb->Velocity().x, addForce});
  jumpInCd = true;
  CallLater(&PlayerControll::jumpInCdTrue, kJumpCooldown);
  return true;
}

void PlayerControll::jumpInCdTrue() {
  jumpInCd = false;
}

void PlayerControll::ShowJumpEffect(bool showAnimation, bool playSound) {
  if (showAnimation) {
    // Otherwise the timer of the previous jump would cut the new animation short.
    StopRoutine(jumpAnim);
    if (anim) anim->SetBool("Jump", true);
    jumpAnim = StartRoutine(StopJumpAnimation());
  }
  if (playSound) Radio::Radio::NeedPlayJumpSound();
}

platform::Routine PlayerControll::StopJumpAnimation() {
  co_await platform::Wait{kJumpAnimationSeconds};
  if (anim) anim->SetBool("Jump", false);
  jumpAnim = {};
}

void PlayerControll::ThrowBottle() {
  // Called on every fixed step while Space is held; the weapon's return value decides whether a
  // throw happened and the animation plays.
  if (!weapon || !weapon->ThrowBottle(*this)) return;
  if (anim) anim->SetBool("IsAttack", true);
  StartRoutine(StopAttackCor());
}

platform::Routine PlayerControll::StopAttackCor() {
  // The flag stays on until the next frame, acting as a short pulse for the animator.
  co_await platform::NextFrame{};
  if (anim) anim->SetBool("IsAttack", false);
}

void PlayerControll::IsDead(bool forceDead) {
  if (isInvulnerability && !forceDead) return;
  if (playerState == PlayerState::Dead) return;
  playerState = PlayerState::Dead;
  {
    // The death's money bonus and the new best score are one change of the store.
    platform::Store::Batch death;
    Radio::Radio::PlayerIsDead(*this);
    const std::string bonusesText = ApplyBonuses();
    const int32_t score = scoreBeforeResurrect + static_cast<int32_t>(maxScore);
    if (gameUi) gameUi->PlayerIsDead(score, bonusesText, amountOfDeath == 0);
  }
  CallLater(&PlayerControll::StopFallingDown, kStopFallingDelay);
}

std::string PlayerControll::ApplyBonuses() {
  // Two statements: the money bonus is settled first (in the log and the account), which
  // an expression joining both calls would leave to the compiler.
  std::string text = TryApplyMoneyBonus();
  text += TryApplyScoreBonus();
  return text;
}

namespace {
// Whole numbers in their shortest form (12, not 12.0).
std::string Whole(float v) {
  // The cast drops any fraction; both callers pass values already rounded up.
  return std::to_string(static_cast<long long>(v));
}
}  // namespace

std::string PlayerControll::TryApplyMoneyBonus() {
  const int32_t p = PreGameBonuses::moneyPercentsBonus;
  if (p == 0) return "";
  const float m =
      std::ceil(static_cast<float>(p) * static_cast<float>(CoinBonus::pickUpedPerSession) / 100.0f);
  platform::Log::Debug("  moneyBonus " + Whole(m));
  // What the summary promises is paid, once, at this death; no coins, no money event.
  if (m > 0)
    Bank::PickUpCoin(Currency::Silver, m >= 2147483647.0f ? INT32_MAX : static_cast<int32_t>(m),
                     true);
  return "moneyBonus " + Whole(m) + "\n";
}

std::string PlayerControll::TryApplyScoreBonus() {
  const int32_t p = PreGameBonuses::scorePercentsBonus;
  if (p == 0) return "";
  const float a = std::ceil((maxScore + static_cast<float>(scoreBeforeResurrect)) *
                            static_cast<float>(p) / 100.0f);
  maxScore += a;
  platform::Log::Debug("  scoreBonus " + Whole(a));
  return "  scoreBonus " + Whole(a);
}

void PlayerControll::StopFallingDown() {
  // The state is checked again because this runs after a delay.
  if (playerState == PlayerState::Dead && rb) rb->SetType(platform::BodyType::Static);
}

void PlayerControll::EnableInvulnerability(float timeForApply) {
  // Stops the earlier countdown, which would otherwise end the new effect early. The time restarts
  // and is not added up, so a shorter request replaces a longer remainder.
  if (isInvulnerability) StopRoutine(invulnerabilityCor);
  invulnerabilityCor = StartRoutine(DisableInvulnerability(timeForApply));
}

platform::Routine PlayerControll::DisableInvulnerability(float timeToAppl) {
  if (invulnerabilityEffect) invulnerabilityEffect->SetActive(true);
  isInvulnerability = true;
  float remaining = kBlinkPhase;
  const float interval = kBlinkInterval;
  if (timeToAppl - kBlinkPhase > 0) {
    co_await platform::Wait{timeToAppl - kBlinkPhase};
  } else {
    co_await platform::NextFrame{};
  }
  bool visible = true;
  while (remaining > 0) {
    visible = !visible;
    if (invulnerabilityEffect) invulnerabilityEffect->SetActive(visible);
    remaining -= interval;
    co_await platform::Wait{interval};
  }
  isInvulnerability = false;
  invulnerabilityCor = {};
  if (invulnerabilityEffect) invulnerabilityEffect->SetActive(false);
  PlayEvents::OnShieldEnded.Raise(*this);
}

void PlayerControll::BigSpringAnimation() {
  isBigSpringAnim = true;
  StartRoutine(Rotate(kSpinSeconds));
}

platform::Routine PlayerControll::Rotate(float duration) {
  const Vec3 start = Object().LocalEuler();
  const float endZ = start.z + kSpinDegrees;
  float t = 0;
  for (;;) {
    // Tested before advancing, so the final angle is shown for a frame before the flag is cleared
    // and Flip works again. A duration of zero ends at once without turning.
    if (t >= duration) {
      isBigSpringAnim = false;
      co_return;
    }
    t += GetEngine().GetTime().deltaTime;
    const float w = duration > 0 ? std::clamp(t / duration, 0.0f, 1.0f) : 1.0f;
    // Keeps the angle within one turn, so 370 becomes 10.
    const float z = std::fmod(platform::Lerp(start.z, endZ, w), 360.0f);
    Object().SetLocalEuler({start.x, start.y, z});
    co_await platform::NextFrame{};
  }
}

void PlayerControll::EndBigSpringAnimation() {
  if (anim) anim->SetBool("BigSpringAnimation", false);
}

void PlayerControll::LiftingUp(::LiftingUp& liftingUp) {
  if (isLiftingUp) return;
  BoosterMoving* mover = nullptr;
  for (const auto& m : boosterMoving)
    if (m && m->movingType == liftingUp.movingType) {
      mover = m.Get();
      break;
    }
  if (!mover) {
    platform::Log::Error("PlayerControll: no lift mover of kind " +
                         std::string(NameOf(liftingUp.movingType)) + " in boosterMoving");
    return;
  }
  isLiftingUp = true;
  BoosterTally::Add(liftingUp.movingType == BoosterMovingType::LiftingBig
                       ? BoosterTally::kLiftBig
                       : BoosterTally::kLiftSmall);
  EnableInvulnerability(mover->movingTime + kLiftExtraInvulnerability);
  LiftingEffects(true);
  if (rb) {
    rb->SetVelocity({0, 0});
    rb->SetType(platform::BodyType::Kinematic);
  }
  mover->StartMoving(*this, liftingUp);
  PlayEvents::OnLiftStarted.Raise(*this, liftingUp.movingType == BoosterMovingType::LiftingBig);
}

void PlayerControll::LiftingEnd() {
  LiftingEffects(false);
  if (rb) rb->SetType(platform::BodyType::Dynamic);
  Jump(jumpHeight);
  isLiftingUp = false;
  PlayEvents::OnLiftEnded.Raise(*this);
}

void PlayerControll::LiftingEffects(bool showOrHih) {
  if (liftingItem) liftingItem->SetActive(showOrHih);
  if (anim) anim->SetBool("isLifting", showOrHih);
}

void AutoJump::OnTriggerStay(platform::BoxCollider2D& other) {
  platform::SceneObject& o = other.Object();
  if (o.Layer() != Vantorel::Constants::PLATFORM_LAYER) return;
  if (const Platform* p = o.GetComponent<Platform>(); p && !p->canJump) return;
  if (!playerControll || !playerControll->Jump(playerControll->jumpHeight)) return;
  if (platform::SceneObject* parent = o.Parent())
    if (IAfterJump* after = parent->GetComponent<IAfterJump>()) after->ActionAfterJump();
  playerControll->ShowJumpEffect(true, true);
  PlayEvents::OnLanded.Raise(*playerControll);
}
