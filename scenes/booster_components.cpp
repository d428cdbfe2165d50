// Makes the springs, the invulnerability pickup and the lifts known to content files.
#include "boosters/booster_moving.h"
#include "boosters/invulnerability.h"
#include "boosters/lifting_up.h"
#include "boosters/spring.h"
#include "platform/content.h"
#include "scenes/register.h"

namespace scenes {

void RegisterBoosterComponents() {
  auto& r = platform::ComponentRegistry::Global();
  r.Register<Spring>("Spring");
  r.Register<Invulnerability>("Invulnerability");
  r.Register<LiftingUp>("LiftingUp");
  r.Register<BoosterMoving>("BoosterMoving");
}

}  // namespace scenes
