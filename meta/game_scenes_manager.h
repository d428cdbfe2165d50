#pragma once
// GameScenesManager: the scene-loading operations of the menus, the settings page, the
// in-game interface and the bonus screen. Scenes load by name at the end of the frame
// and replace the current one. Keeps no state.
#include <optional>

#include "core/game_types.h"
#include "platform/component.h"
#include "platform/content.h"

class GameScenesManager : public platform::Component {
 public:
  static void DeclareFields(platform::FieldList<GameScenesManager>&) {}

  // "Game"; the time scale is left alone (the run sets it when it starts).
  static void LoadGameScene();
  // Time scale 1, the ordinary climb (ClimbMode), then "MainMenu".
  static void LoadHomeScene();
  // The level theme in use: a fixed climb's own (ClimbMode::theme), else the one of this
  // launch if one is set, else the shop's choice.
  static SceneName GetChoosedScene();
  // A theme played by every run of this launch whatever the shop's choice, which it
  // neither reads nor stores (the command line's --theme). Empty: the shop's choice.
  static inline std::optional<SceneName> themeOfThisLaunch;

  // For buttons.
  void StartGame() { LoadGameScene(); }
  void ShowSettingsPage();
  void LoadPreGameBonusesScene();
  // The home screen's "Daily climb": the day's climb and its screen (DailyScreen::Open).
  void OpenDailyClimb();
  // The way back to the menu from the simple scenes (the settings page, the bonus
  // screen): a button calls it.
  void GoHome() { LoadHomeScene(); }
};
