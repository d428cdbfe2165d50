// Registration of the music manager, the menu music and the bonus screen.
#include "ads/bonus_reveal.h"
#include "ads/pre_game_bonuses.h"
#include "meta/music_bg_manager.h"
#include "platform/content.h"
#include "platform/ui/ui_event.h"
#include "scenes/register.h"

namespace scenes {

void RegisterMusicAndBonusComponents() {
  auto& r = platform::ComponentRegistry::Global();
  r.Register<MusicBGManager>("MusicBGManager");
  r.Register<MusicSceneWrap>("MusicSceneWrap");
  r.Register<MenuMusic>("MenuMusic");
  r.Register<PreGameBonuses>("PreGameBonuses");
  r.Register<BonusReveal>("BonusReveal");
  platform::RegisterUiOperation<PreGameBonuses>("PreGameBonuses.LoadGameBtn",
                                                &PreGameBonuses::LoadGameBtn);
  platform::RegisterUiOperation<BonusReveal>("BonusReveal.FinishReveal",
                                             &BonusReveal::FinishReveal);
}

}  // namespace scenes
