#include "scenes/register.h"

#include "platform/audio/audio_source_component.h"
#include "platform/render/register.h"
#include "platform/ui/register.h"
#include "scenes/coin_components.h"
#include "scenes/demo_components.h"
#include "scenes/demo_panel.h"
#include "scenes/game_components.h"
#include "scenes/menu_components.h"
#include "scenes/theme_components.h"
#include "scenes/shop_components.h"

namespace scenes {
void RegisterSceneComponents() {
  platform::RegisterRenderComponents();
  platform::RegisterUiComponents();
  platform::RegisterAudioComponents();
  RegisterDemoComponents();
  RegisterDemoPanel();
  RegisterGameComponents();
  RegisterMenuComponents();
  RegisterObstacleComponents();
  RegisterCoinComponents();
  RegisterThemeComponents();
  RegisterMusicAndBonusComponents();
  RegisterShopComponents();
  RegisterBoosterComponents();
  RegisterFeedbackComponents();
  RegisterGhostComponents();
}
}  // namespace scenes
