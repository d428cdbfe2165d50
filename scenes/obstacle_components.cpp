// Registers the obstacles, the weapon's shooters, the placement managers and the
// path-clearing region for content files.
#include "boosters/booster_manager.h"
#include "obstacles/addict.h"
#include "obstacles/brick.h"
#include "obstacles/default_granny.h"
#include "obstacles/haunting.h"
#include "obstacles/kill_obj.h"
#include "obstacles/obstacle_trigger.h"
#include "obstacles/obstacles_manager.h"
#include "obstacles/rotation.h"
#include "obstacles/trigger_destroy_obstacle.h"
#include "platform/content.h"
#include "scenes/register.h"

namespace scenes {

// Ties each string to a C++ type in the process-wide registry. The strings equal the class names,
// but content depends on the string alone, so a class can be renamed while its string stays;
// changing a string means changing the content that names it. Nothing is created here, only made
// available by name.
void RegisterObstacleComponents() {
  auto& r = platform::ComponentRegistry::Global();
  r.Register<ObstaclesManager>("ObstaclesManager");
  r.Register<BoosterManager>("BoosterManager");
  r.Register<TriggerDestroyObstacle>("TriggerDestroyObstacle");
  r.Register<KillObj>("KillObj");
  r.Register<Addict>("Addict");
  r.Register<Brick>("Brick");
  r.Register<Haunting>("Haunting");
  r.Register<Rotation>("Rotation");
  r.Register<ObstacleTrigger>("ObstacleTrigger");
  r.Register<DefaultGranny>("DefaultGranny");
  r.Register<HitEffect>("HitEffect");
}

}  // namespace scenes
