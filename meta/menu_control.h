#pragma once
// MenuControl: the home screen's menu controller. Its buttons slide the menu's panels in
// and out through the animation parameters of `Panel` ("OpenLeft", "OpenRight",
// "OpenBot", "OpenCoin": each press flips one, so a second press restores it; the
// Animator does the motion), quit the application (where it can: elsewhere the quit
// button is hidden), and, when a shop card finds the coins
// short (OnOpenNeedMoneyPopup on the bus), it shows the low-money panel. Closing that
// panel belongs to the panel's own controls in the scene.
#include <string_view>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"

class MenuControl : public platform::Component {
 public:
  platform::Handle<platform::SceneObject> Panel;
  platform::Handle<platform::SceneObject> lowMoneyPanel;
  // The button that opens the quit panel: hidden where the platform cannot quit
  // (platform::QuitSupported(), false in a browser tab).
  platform::Handle<platform::SceneObject> quitButton;

  static void DeclareFields(platform::FieldList<MenuControl>& f);

  void OnEnable() override;
  void OnDisable() override;

  void OpenLeftPanel() { Flip("OpenLeft"); }
  void OpenRightPanel() { Flip("OpenRight"); }
  void OpenBottomPanel() { Flip("OpenBot"); }
  void OpenCoinPanel() { Flip("OpenCoin"); }
  void CloseApp();
  void OnOpenNeedMoneyPopup();

 private:
  void Flip(std::string_view parameter);
};
