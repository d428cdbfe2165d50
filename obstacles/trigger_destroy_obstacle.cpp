/*
 * Destroys deadly obstacles as they enter and schedules its own removal at start.
 */
#include "obstacles/trigger_destroy_obstacle.h"

#include "core/constants.h"
#include "obstacles/brick.h"
#include "obstacles/obstacle_layer.h"
#include "platform/engine.h"

void TriggerDestroyObstacle::OnEnable() {
  if (ownLayer) MeetOnlyDeadlyObstacles(Object());
}

void TriggerDestroyObstacle::Start() {
  CallLater(&TriggerDestroyObstacle::TheDestroy, kLifetime);
}

void TriggerDestroyObstacle::OnTriggerEnter(platform::BoxCollider2D& other) {
  platform::SceneObject& o = other.Object();
  // Without ownLayer the trigger can meet other layers too, so the layer is tested here as well.
  if (o.Layer() != Vantorel::Constants::LAYER_DEAD_OBSTACLE) return;
  // Passing the layer test is not enough: a Brick is spared.
  if (o.GetComponent<Brick>()) return;
  GetEngine().Destroy(&o);
}

void TriggerDestroyObstacle::TheDestroy() {
  GetEngine().Destroy(&Object());
}
