#include "scenes/game_components.h"

#include "boosters/coin_bonus.h"
#include "core/border.h"
#include "core/destroyer.h"
#include "core/follow_obj.h"
#include "core/player_controll.h"
#include "core/score_manager.h"
#include "level/moveing.h"
#include "level/platform.h"
#include "level/platform_maker.h"
#include "meta/settings_page.h"
#include "obstacles/weapon.h"
#include "platform/content.h"

namespace scenes {

void RegisterGameComponents() {
  auto& r = platform::ComponentRegistry::Global();
  r.Register<PlayerControll>("PlayerControll");
  r.Register<PlayerShape>("PlayerShape");
  r.Register<AutoJump>("AutoJump");
  r.Register<FollowObj>("FollowObj");
  r.Register<Border>("Border");
  r.Register<Destroyer>("Destroyer");
  r.Register<UpdateScoreText>("UpdateScoreText");
  r.Register<Platform>("Platform");
  r.Register<PlatformMaker>("PlatformMaker");
  r.Register<TriggerDestroyer>("TriggerDestroyer");
  r.Register<Moveing>("Moveing");
  r.Register<Weapon>("Weapon");
  r.Register<CoinBonus>("CoinBonus");
  r.Register<SettingsPage>("SettingsPage");
}

}  // namespace scenes
