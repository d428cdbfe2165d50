/*
 * Puts five component classes and one button operation into the global tables under the text names
 * that content uses to find them, so the call has to come before any content using those names is
 * loaded.
 */
#include "scenes/coin_components.h"

#include "ads/coins_per_ad.h"
#include "level/bird_destroy.h"
#include "level/obst_jump_destroy.h"
#include "level/show_hid.h"
#include "level/sprite_cycle.h"
#include "platform/content.h"
#include "platform/ui/ui_event.h"

namespace scenes {

void RegisterCoinComponents() {
  auto& r = platform::ComponentRegistry::Global();
  r.Register<CoinsPerAd>("CoinsPerAd");
  r.Register<ShowHid>("ShowHid");
  r.Register<BirdDestroy>("BirdDestroy");
  r.Register<SpriteCycle>("SpriteCycle");
  r.Register<ObstJumpDestroy>("ObstJumpDestroy");
  // The compiler does not compare the text with the method, so both change by hand.
  platform::RegisterUiOperation<CoinsPerAd>("CoinsPerAd.ShowAd", &CoinsPerAd::ShowAd);
}

}  // namespace scenes
