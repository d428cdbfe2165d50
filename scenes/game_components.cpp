#include "scenes/game_components.h"

#include "boosters/coin_bonus.h"
#include "boosters/update_monney_value.h"
#include "core/border.h"
#include "core/destroyer.h"
#include "core/follow_obj.h"
#include "core/game_ui.h"
#include "core/hud_clearance.h"
#include "core/player_controll.h"
#include "core/score_manager.h"
#include "level/moveing.h"
#include "level/platform.h"
#include "level/platform_maker.h"
#include "meta/challenge_menu.h"
#include "meta/daily_button.h"
#include "meta/daily_screen.h"
#include "meta/game_scenes_manager.h"
#include "meta/settings_page.h"
#include "meta/shop_managers.h"
#include "obstacles/weapon.h"
#include "platform/content.h"
#include "platform/ui/ui_event.h"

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
  r.Register<GameUi>("GameUi");
  r.Register<HudClearance>("HudClearance");
  r.Register<UpdateMonneyValue>("UpdateMonneyValue");
  r.Register<GameScenesManager>("GameScenesManager");
  r.Register<DailyScreen>("DailyScreen");
  r.Register<DailyButton>("DailyButton");
  r.Register<ShopPlayerManager>("ShopPlayerManager");
  r.Register<ShopLvlManager>("ShopLvlManager");
  r.Register<ChallengeMenu>("ChallengeMenu");

  using platform::RegisterUiOperation;
  RegisterUiOperation<GameUi>("GameUi.StratPause", &GameUi::StratPause);
  RegisterUiOperation<GameUi>("GameUi.ContinueGame", &GameUi::ContinueGame);
  RegisterUiOperation<GameUi>("GameUi.ShowSettingsScene", &GameUi::ShowSettingsScene);
  RegisterUiOperation<GameUi>("GameUi.CloseSettings", &GameUi::CloseSettings);
  RegisterUiOperation<GameUi>("GameUi.LoadGame", &GameUi::LoadGame);
  RegisterUiOperation<GameUi>("GameUi.ResurrectAfterAdvertising",
                              &GameUi::ResurrectAfterAdvertising);
  RegisterUiOperation<ChallengeMenu>("ChallengeMenu.Send", &ChallengeMenu::Send);
  RegisterUiOperation<PlayerControll>("PlayerControll.ThrowBottle", &PlayerControll::ThrowBottle);
  RegisterUiOperation<GameScenesManager>("GameScenesManager.StartGame",
                                         &GameScenesManager::StartGame);
  RegisterUiOperation<GameScenesManager>("GameScenesManager.ShowSettingsPage",
                                         &GameScenesManager::ShowSettingsPage);
  RegisterUiOperation<GameScenesManager>("GameScenesManager.LoadPreGameBonusesScene",
                                         &GameScenesManager::LoadPreGameBonusesScene);
  RegisterUiOperation<GameScenesManager>("GameScenesManager.OpenDailyClimb",
                                         &GameScenesManager::OpenDailyClimb);
  RegisterUiOperation<DailyScreen>("DailyScreen.Play", &DailyScreen::Play);
  RegisterUiOperation<GameScenesManager>("GameScenesManager.LoadHomeScene",
                                         &GameScenesManager::GoHome);
  RegisterUiOperation<SettingsPage>("SettingsPage.SensetivityValueChangeCheck",
                                    &SettingsPage::SensetivityValueChangeCheck);
  RegisterUiOperation<SettingsPage>("SettingsPage.ResetMoney", &SettingsPage::ResetMoney);
  RegisterUiOperation<SettingsPage>("SettingsPage.OpenPrivacyPolicy",
                                    &SettingsPage::OpenPrivacyPolicy);
  RegisterUiOperation<SettingsPage>("SettingsPage.LoadGameScene", &SettingsPage::LoadGameScene);
}

}  // namespace scenes
