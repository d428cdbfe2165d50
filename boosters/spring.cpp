#include "boosters/spring.h"

#include "boosters/booster_tally.h"
#include "core/constants.h"
#include "core/play_events.h"
#include "core/player_controll.h"
#include "platform/physics2d.h"

void Spring::DeclareFields(platform::FieldList<Spring>& f) {
  f.Add("addForce", &Spring::addForce);
  f.Add("canJampOn", &Spring::canJampOn);
  f.Add("isBigSpring", &Spring::isBigSpring);
  f.Add("audioSource", &Spring::audioSource);
}

void Spring::OnTriggerStay(platform::BoxCollider2D& other) {
  platform::SceneObject& o = other.Object();
  if (!o.CompareTag(Vantorel::Constants::PLAYER_JUMP_AREA_TAG)) return;
  const AutoJump* area = o.GetComponent<AutoJump>();
  PlayerControll* controller = area ? area->playerControll.Get() : nullptr;
  if (!controller || !controller->Jump(addForce)) return;
  BoosterTally::Add(isBigSpring ? BoosterTally::kBigSpring : BoosterTally::kSpring);
  if (audioSource) audioSource->Play();
  if (isBigSpring) controller->BigSpringAnimation();
  PlayEvents::OnSpringJump.Raise(*controller, isBigSpring);
}
