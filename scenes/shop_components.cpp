#include "scenes/shop_components.h"

#include "core/show_active_player.h"
#include "meta/ad_result.h"
#include "meta/buy_or_select_btns_wrap.h"
#include "meta/buy_or_select_image.h"
#include "meta/menu_control.h"
#include "meta/show_in_use.h"
#include "meta/slider_controller.h"
#include "obstacles/damn_granny.h"
#include "obstacles/helloween_granny.h"
#include "platform/content.h"
#include "platform/ui/ui_event.h"

namespace scenes {

void RegisterShopComponents() {
  auto& r = platform::ComponentRegistry::Global();
  r.Register<BuyOrSelectBtnsWrap>("BuyOrSelectBtnsWrap");
  r.Register<ShowInUse>("ShowInUse");
  r.Register<MenuBounce>("MenuBounce");
  r.Register<BuyOrSelectPlayeImage>("BuyOrSelectPlayeImage");
  r.Register<BuyOrSelectLvlImage>("BuyOrSelectLvlImage");
  r.Register<SliderController>("SliderController");
  r.Register<MenuControl>("MenuControl");
  r.Register<AdResult>("AdResult");
  r.Register<ShowActivePlayer>("ShowActivePlayer");
  r.Register<DamnGranny>("DamnGranny");
  r.Register<HelloweenGranny>("HelloweenGranny");

  using platform::RegisterUiOperation;
  RegisterUiOperation<SliderController>("SliderController.ShowNext", &SliderController::ShowNext);
  RegisterUiOperation<SliderController>("SliderController.ShowPrevious",
                                        &SliderController::ShowPrevious);
  RegisterUiOperation<MenuControl>("MenuControl.OpenLeftPanel", &MenuControl::OpenLeftPanel);
  RegisterUiOperation<MenuControl>("MenuControl.OpenRightPanel", &MenuControl::OpenRightPanel);
  RegisterUiOperation<MenuControl>("MenuControl.OpenBottomPanel", &MenuControl::OpenBottomPanel);
  RegisterUiOperation<MenuControl>("MenuControl.OpenCoinPanel", &MenuControl::OpenCoinPanel);
  RegisterUiOperation<MenuControl>("MenuControl.CloseApp", &MenuControl::CloseApp);
  RegisterUiOperation<ShowActivePlayer>("ShowActivePlayer.ActivePlayerShot",
                                        &ShowActivePlayer::ActivePlayerShot);
}

}  // namespace scenes
