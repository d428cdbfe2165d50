#include "scenes/theme_components.h"

#include "level/backdrop_progression.h"
#include "level/bg_maker.h"
#include "level/parallax.h"
#include "level/show_active_lvl.h"
#include "platform/content.h"

namespace scenes {

void RegisterThemeComponents() {
  auto& r = platform::ComponentRegistry::Global();
  r.Register<BgWall>("BgWall");
  r.Register<BgMaker>("BgMaker");
  r.Register<ParallaxCamera>("ParallaxCamera");
  r.Register<ParallaxLayer>("ParallaxLayer");
  r.Register<ParallaxBackground>("ParallaxBackground");
  r.Register<BgInitial>("BgInitial");
  r.Register<PlatformsInitial>("PlatformsInitial");
  r.Register<ObstacleInitial>("ObstacleInitial");
  r.Register<BoostersInitial>("BoostersInitial");
  r.Register<ShowActiveLvl>("ShowActiveLvl");
  r.Register<BackdropProgression>("BackdropProgression");
}

}  // namespace scenes
