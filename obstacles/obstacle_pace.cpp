#include "obstacles/obstacle_pace.h"

#include "obstacles/addict.h"
#include "obstacles/haunting.h"
#include "platform/scene_object.h"

void QuickenObstacle(platform::SceneObject& obstacle, float factor) {
  if (factor == 1.0f) return;
  for (Addict* a : obstacle.GetComponents<Addict>()) a->moveSpeed *= factor;
  for (Haunting* h : obstacle.GetComponents<Haunting>()) h->moveSpeed *= factor;
  for (platform::SceneObject* child : obstacle.Children()) QuickenObstacle(*child, factor);
}
