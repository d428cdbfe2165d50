/*
 * Sorts whatever enters the trigger by tag first and then by layer, and ends the run, schedules a
 * removal or retires a platform.
 */
#include "core/destroyer.h"

#include "core/constants.h"
#include "core/player_controll.h"
#include "level/platform_maker.h"
#include "platform/engine.h"

void Destroyer::DeclareFields(platform::FieldList<Destroyer>& f) {
  f.Add("player", &Destroyer::player);
  f.Add("platformMaker", &Destroyer::platformMaker);
}

void Destroyer::OnTriggerEnter(platform::BoxCollider2D& other) {
  platform::SceneObject& o = other.Object();
  if (o.CompareTag(Vantorel::Constants::PLAYER_SHAPE_TAG)) {
    // Passing true gets past the invulnerability check in PlayerControll::IsDead.
    if (player) player->IsDead(true);
    return;
  }
  if (o.Layer() != Vantorel::Constants::PLATFORM_LAYER) {
    if (o.Layer() == Vantorel::Constants::LAYER_DEAD_OBSTACLE)
      GetEngine().Destroy(&o, kDeadObstacleDelay);
    return;
  }
  // The Platform component is looked up on the collider's parent.
  if (platform::SceneObject* parent = o.Parent())
    if (Platform* p = parent->GetComponent<Platform>(); p && platformMaker)
      platformMaker->DestroyPlatform(p);
}
