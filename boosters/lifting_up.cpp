/*
 * Turns a touch by the character's body into a lift, a sound and the booster's own removal.
 */
#include "boosters/lifting_up.h"

#include "core/constants.h"
#include "core/player_controll.h"
#include "meta/sound_effects.h"
#include "platform/engine.h"
#include "platform/physics2d.h"

void LiftingUp::OnTriggerEnter(platform::BoxCollider2D& other) {
  platform::SceneObject& o = other.Object();
  if (!o.CompareTag(Vantorel::Constants::PLAYER_SHAPE_TAG)) return;
  const PlayerShape* shape = o.GetComponent<PlayerShape>();
  // Without a controller to lift, the booster stays in the scene.
  if (!shape || !shape->playerControll) return;
  shape->playerControll->LiftingUp(*this);
  SoundEffects::Play(SoundEffects::kLift);
  GetEngine().Destroy(&Object());
}
