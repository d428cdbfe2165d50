#pragma once
// SettingsPage: the settings scene's controller and the owner of two stored settings,
// the steering sensitivity ("accelerationSesetivity") and the background-music switch
// ("NeedPlayBGMusic"). Its static operations serve them to the whole game.
//
// The sensitivity runs from -0.5 to 0.5 in steps of 0.1; the bar shows it as 0 .. 1
// (sensitivity + 0.5). Every change is stored at once. Presence, not value, tells a
// stored sensitivity from a missing one: the middle of the bar stores 0, and 0 it stays.
// A stored value outside -0.5 .. 0.5 (or not a number) reads as the default and is left
// as it is until the user moves the bar.
#include <string>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

class SettingsPage : public platform::Component {
 public:
  platform::Handle<platform::ScrollBar> sesetivityScrollbar;
  platform::Handle<platform::UiText> sencetivityText;
  platform::Handle<platform::Toggle> music_Toggle;
  platform::Handle<platform::UiImage> music_checkmark;

  // The sensitivity used when none is stored.
  static inline float defaultSensetivityVal = 0.5f;

  // The stored sensitivity. A missing key: the default is stored and returned. A stored
  // value outside -0.5 .. 0.5 or not finite: the default is returned, nothing written.
  static float GetSensetivityVal();
  // Whether the background music is on; stores 1 on the first read.
  static bool NeedPlayBGMusic();

  static void DeclareFields(platform::FieldList<SettingsPage>& f);
  void Start() override;

  // Bound to the bar's value change: rounds it to one decimal (ties to even), shows and
  // stores it.
  void SensetivityValueChangeCheck();
  // Stores 0 coins; raises no money event.
  void ResetMoney();
  void OpenPrivacyPolicy();
  void LoadGameScene();

  // "Sensetivity " followed by the value in its shortest decimal form.
  static std::string SensitivityLabel(float value);

 private:
  static void SetPlayBGMusic(bool newState);
  void ToggleValueChanged(platform::Toggle& change);
};
