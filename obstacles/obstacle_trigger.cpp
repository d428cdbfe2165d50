/*
 * Keeps objInZone as a stack in order of entry: enter events push, exit events erase, and TakeLast
 * pops from the back. Dead handles may stay listed for a while; they are purged at the next tagged
 * entry or popped when TakeLast meets them.
 */
#include "obstacles/obstacle_trigger.h"

#include <algorithm>

#include "core/constants.h"
#include "obstacles/obstacle_layer.h"

void ObstacleTrigger::OnEnable() {
  if (ownLayer) MeetOnlyDeadlyObstacles(Object());
}

void ObstacleTrigger::DropDead() {
  std::erase_if(objInZone, [](const platform::Handle<platform::SceneObject>& h) { return !h; });
}

void ObstacleTrigger::OnTriggerEnter(platform::BoxCollider2D& other) {
  platform::SceneObject& o = other.Object();
  if (!o.CompareTag(Vantorel::Constants::TAG_OBST_FIRE)) return;
  DropDead();
  objInZone.emplace_back(&o);
}

void ObstacleTrigger::OnTriggerExit(platform::BoxCollider2D& other) {
  platform::SceneObject& o = other.Object();
  if (!o.CompareTag(Vantorel::Constants::TAG_OBST_FIRE)) return;
  // An obstacle already taken by TakeLast is no longer listed when it leaves, so finding nothing
  // is normal.
  const auto it = std::find_if(objInZone.begin(), objInZone.end(),
                               [&o](const auto& h) { return h.Get() == &o; });
  if (it != objInZone.end()) objInZone.erase(it);
}

platform::SceneObject* ObstacleTrigger::TakeLast() {
  while (!objInZone.empty()) {
    platform::SceneObject* o = objInZone.back().Get();
    objInZone.pop_back();
    if (o) return o;
  }
  return nullptr;
}

platform::BoxCollider2D* ObstacleTrigger::Box() const {
  return Object().GetComponent<platform::BoxCollider2D>();
}
