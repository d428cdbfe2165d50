#pragma once
// TriggerDestroyObstacle: the path-clearing region the generator puts above a booster.
// For 60 s of game time it removes every deadly obstacle (layer 9) that begins to
// overlap it, except falling bricks, then removes itself. Its trigger's size is the
// template's.
#include "platform/component.h"
#include "platform/content.h"
#include "platform/physics2d.h"

class TriggerDestroyObstacle : public platform::Component {
 public:
  static constexpr float kLifetime = 60.0f;

  void Start() override;
  void OnTriggerEnter(platform::BoxCollider2D& other) override;
  // Destroys its own scene object.
  void TheDestroy();
};
