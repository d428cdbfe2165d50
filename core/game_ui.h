#pragma once
// GameUi: the game scene's interface. It switches between three panels (the in-game
// panel, the pause menu, the death menu), pauses and resumes with the time scale, shows
// the death summary with a congratulation on a new best score, and offers the ways on
// after a death: restart, restart through the bonus screen, one resurrection after a
// rewarded ad ("rescue"), and home. Every way on loads a scene.
//
// The pause menu's Settings opens the settings page over the paused run (`settingsMenu`)
// and its Back returns to the pause menu: the run stays paused and stays the same run.
//
// The death summary shows the score alone in `scoreResultText`; the pre-game bonuses that
// were settled (the bonuses text, "moneyBonus m\n" and "  scoreBonus a", stays the log's)
// read in player's words in `bonusResultText` ("Bonus +2 coins, +12 score"), empty
// without a bonus.
//
// The death menu's four buttons are wired by code one frame after the death, so a tap
// in the frame of the death does nothing. The game also pauses by itself when the
// window loses focus or is minimised during play.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ads/ads_service.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/render/display.h"
#include "platform/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_text.h"

class GameUi : public platform::Component, public platform::WindowObserver {
 public:
  std::vector<platform::Handle<platform::Button>> homeBtns;
  platform::Handle<platform::SceneObject> gameMenu;
  platform::Handle<platform::SceneObject> moneyImage;
  platform::Handle<platform::SceneObject> pauseMenu;
  // The settings page over the paused run. Unset: Settings loads the settings scene
  // (which ends the run).
  platform::Handle<platform::SceneObject> settingsMenu;
  platform::Handle<platform::SceneObject> playerDeadMenu;
  platform::Handle<platform::SceneObject> congratulatoryWrap;
  platform::Handle<platform::UiText> scoreResultText;
  platform::Handle<platform::UiText> bonusResultText;
  platform::Handle<platform::Button> restartBtn;
  platform::Handle<platform::Button> restartWithBonusBtn;
  platform::Handle<platform::Button> resurrectBtn;
  platform::Handle<platform::Button> homeBtn;

  // moneyImage of the live game scene: where collected coins fly.
  static inline platform::Handle<platform::SceneObject> staticMoneyImage;

  static constexpr float kRescueTimeout = 4.0f;
  static constexpr const char* kRescuePlacement = "rescue";

  static void DeclareFields(platform::FieldList<GameUi>& f);

  // The bonuses text of a death (PlayerControll::ApplyBonuses) in player's words: "" for
  // none, else "Bonus +2 coins", "Bonus +12 score" or "Bonus +2 coins, +12 score".
  static std::string BonusesInWords(const std::string& bonusesText);
  // The bonuses text the last death handed over, as it was handed.
  const std::string& BonusesText() const { return bonusesText_; }

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  void ResetValues();
  void ShowMenu(platform::SceneObject* menuToSHow);
  // A new run: resets the interface and loads "Game".
  void LoadGame();
  void PlayerIsDead(int32_t score, const std::string& bonusesText, bool showResurrect);
  void StratPause();
  void ContinueGame();
  // From the pause menu: the settings page over the run, still paused.
  void ShowSettingsScene();
  // The settings page's Back: the pause menu again.
  void CloseSettings();
  void ResurrectAfterAdvertising();
  static void LoadPreGameBonusesScene();

  void HandleShowAdResult(platform::AdResult result);
  void ResurrectResult(bool result);
  // The pause menu or the settings page over it is shown (time stands still).
  bool Paused() const;

  // WindowObserver: noted here, acted on in the next Update.
  void OnFocusLost() override { pauseRequested_ = true; }
  void OnMinimized() override { pauseRequested_ = true; }

 private:
  std::string bonusesText_;
  platform::Routine SetDeadMenuBtnsListener(float timeToWait);
  platform::Routine Cor_ResurrectAfterAdvertising();
  platform::Routine HasInternet();

  bool hasInternet = true;
  bool rescueStarted_ = false;
  bool pauseRequested_ = false;
  bool observing_ = false;
};
