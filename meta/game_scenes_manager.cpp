#include "meta/game_scenes_manager.h"

#include <string>

#include "core/constants.h"
#include "core/game_ui.h"
#include "meta/climb_mode.h"
#include "meta/daily_screen.h"
#include "meta/shop_managers.h"
#include "platform/engine.h"

void GameScenesManager::LoadGameScene() {
  platform::Engine::Current().LoadScene(std::string(NameOf(SceneName::Game)));
}

void GameScenesManager::LoadHomeScene() {
  platform::Engine& e = platform::Engine::Current();
  e.GetTime().timeScale = 1.0f;
  ClimbMode::Current() = ClimbMode{};
  e.LoadScene(Vantorel::Constants::SCENE_MAIN_SCREEN);
}

SceneName GameScenesManager::GetChoosedScene() {
  if (const ClimbMode& climb = ClimbMode::Current(); climb.FixedLayout()) {
    SceneName theme{};
    if (ParseEnum(climb.theme, theme) && IsTheme(theme)) return theme;
  }
  if (themeOfThisLaunch) return *themeOfThisLaunch;
  return ShopLvlManager::GetActiveLvlTypeId();
}

void GameScenesManager::ShowSettingsPage() {
  GetEngine().LoadScene(Vantorel::Constants::SCENE_SETTINGS);
}

void GameScenesManager::OpenDailyClimb() { DailyScreen::Open(); }

void GameScenesManager::LoadPreGameBonusesScene() {
  GameUi::LoadPreGameBonusesScene();
}
