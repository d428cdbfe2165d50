#pragma once
// ObstacleTrigger: the weapon's target zone, a box trigger that rides with the
// character. It lists the obstacles tagged "Fire" inside it in the order they entered;
// one that leaves is taken off (its first listing), one that is shot at is taken off by
// the throw. An obstacle destroyed while listed leaves a dead entry, which is skipped
// and dropped, never followed.
//
// With `ownLayer` the zone's layer is its own and meets the deadly-obstacle layer only
// (obstacle_layer.h); obstacles on other layers are then not seen.
#include <vector>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/physics2d.h"

class ObstacleTrigger : public platform::Component {
 public:
  std::vector<platform::Handle<platform::SceneObject>> objInZone;
  bool ownLayer = false;

  static void DeclareFields(platform::FieldList<ObstacleTrigger>& f) {
    f.Add("ownLayer", &ObstacleTrigger::ownLayer);
  }
  void OnEnable() override;

  void OnTriggerEnter(platform::BoxCollider2D& other) override;
  void OnTriggerExit(platform::BoxCollider2D& other) override;

  // The live obstacle that entered last, taken off the list; null when none is left.
  platform::SceneObject* TakeLast();
  // The zone's box (the empty shot reads its width); null without one.
  platform::BoxCollider2D* Box() const;

 private:
  void DropDead();
};
