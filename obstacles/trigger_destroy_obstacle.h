#pragma once
// TriggerDestroyObstacle: the path-clearing region the generator puts above a booster.
// For 60 s of game time it removes every deadly obstacle (layer 9) that begins to
// overlap it, except falling bricks, then removes itself. Its trigger's size is the
// template's. With `ownLayer` its layer is its own and meets the deadly-obstacle layer
// only (obstacle_layer.h): the region spans some 25 platforms for its 60 s.
#include "platform/component.h"
#include "platform/content.h"
#include "platform/physics2d.h"

class TriggerDestroyObstacle : public platform::Component {
 public:
  static constexpr float kLifetime = 60.0f;
  bool ownLayer = false;

  static void DeclareFields(platform::FieldList<TriggerDestroyObstacle>& f) {
    f.Add("ownLayer", &TriggerDestroyObstacle::ownLayer);
  }
  void OnEnable() override;
  void Start() override;
  void OnTriggerEnter(platform::BoxCollider2D& other) override;
  // Destroys its own scene object.
  void TheDestroy();
};
