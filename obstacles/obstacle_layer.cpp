#include "obstacles/obstacle_layer.h"

#include "core/constants.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"

bool MeetOnlyDeadlyObstacles(platform::SceneObject& trigger) {
  const int layer = trigger.Layer();
  const int obstacles = Vantorel::Constants::LAYER_DEAD_OBSTACLE;
  if (layer == 0 || layer == obstacles) {
    platform::Log::Error(platform::Excerpt(trigger.Path()) + " shares layer " +
                         std::to_string(layer) + "; ownLayer is ignored");
    return false;
  }
  platform::Physics2D& physics = trigger.GetEngine().Physics();
  for (int other = 0; other < 32; ++other)
    physics.SetLayersCollide(layer, other, other == obstacles);
  return true;
}
