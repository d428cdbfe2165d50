/*
 * Turns a flying bird into a falling one: the flight stops, physics takes over with a sideways
 * push, and removal is scheduled.
 */
#include "level/bird_destroy.h"

#include "level/platform.h"
#include "level/sprite_cycle.h"
#include "platform/engine.h"
#include "platform/scene_object.h"

void BirdDestroy::ActionAfterJump() {
  used_ = true;
  bool left = false;
  if (moveing) {
    // The flight routine sets the position every frame, so it ends before the body turns dynamic;
    // moveingLeft keeps its last value for the push.
    moveing->StopMoveing();
    left = moveing->moveingLeft;
  }
  if (rb) {
    rb->SetType(platform::BodyType::Dynamic);
    rb->AddForce({left ? -moveForce : moveForce, 0.0f}, platform::ForceMode::Force);
  }
  if (const Platform* p = Object().GetComponent<Platform>(); p && p->visiblePlatform)
    if (auto* box = p->visiblePlatform->GetComponent<platform::BoxCollider2D>())
      box->SetTrigger(true);
  if (look) {
    if (auto* beat = look->Object().GetComponent<SpriteCycle>()) beat->SetEnabled(false);
    if (!fallSprite.empty()) look->sprite = fallSprite;
  }
  GetEngine().Destroy(&Object(), kRemoveDelay);
}
