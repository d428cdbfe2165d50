#pragma once
// SettingsPage: the settings page's controller (templates/ui/settings_page, on the
// settings scene and over a paused run) and the owner of the stored settings behind it:
// the steering sensitivity ("accelerationSesetivity"), the background-music switch
// ("NeedPlayBGMusic"), the way of steering ("SteeringMode"), reduced motion
// ("ReduceMotion"), vibration ("Vibration") and the ghost of the best run ("Ghost"). Its static operations serve them to the
// whole game.
//
// The sensitivity runs from -0.5 to 0.5 in steps of 0.1; the bar shows it as 0 .. 1
// (sensitivity + 0.5) and the text as a step from 1 (lowest) to 11 (highest). Every
// change is stored at once. Presence, not value, tells a stored sensitivity from a
// missing one: the middle of the bar stores 0, and 0 it stays. A stored value outside
// -0.5 .. 0.5 (or not a number) reads as the default and is left as it is until the user
// moves the bar.
//
// The four newer settings are written only when the player chooses on the page; until
// then each reads as its platform default (see the getters), and a stored value other
// than 0 or 1 reads as that default too.
#include <string>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/ui/button.h"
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
  // The steering row (hidden where only one way of steering exists) and its two choices.
  platform::Handle<platform::SceneObject> steeringRow;
  platform::Handle<platform::Button> steeringTilt;
  platform::Handle<platform::Button> steeringTouch;
  platform::Handle<platform::Toggle> reduceMotionToggle;
  platform::Handle<platform::Toggle> vibrationToggle;
  platform::Handle<platform::Toggle> ghostToggle;

  // The stored values of "SteeringMode".
  static constexpr int kSteeringTilt = 0;
  static constexpr int kSteeringTouch = 1;

  // The sensitivity used when none is stored.
  static inline float defaultSensetivityVal = 0.5f;

  // The stored sensitivity. A missing key: the default is stored and returned. A stored
  // value outside -0.5 .. 0.5 or not finite: the default is returned, nothing written.
  static float GetSensetivityVal();
  // Whether the background music is on; stores 1 on the first read.
  static bool NeedPlayBGMusic();
  // "SteeringMode": kSteeringTilt or kSteeringTouch. Unset: tilt where a motion sensor
  // has answered, touch elsewhere.
  static int SteeringMode();
  // "ReduceMotion": no shake or flashes. Unset: the platform's preference
  // (platform::CurrentSystemPrefs()).
  static bool ReduceMotion();
  // "Vibration": haptic pulses on. Unset: on.
  static bool VibrationOn();
  // "Ghost": the ghost of the best run climbs beside the granny. Unset: on.
  static bool GhostOn();

  static void DeclareFields(platform::FieldList<SettingsPage>& f);
  void Start() override;

  // Bound to the bar's value change: rounds it to one decimal (ties to even), shows and
  // stores it.
  void SensetivityValueChangeCheck();
  // Stores 0 coins; raises no money event.
  void ResetMoney();
  void OpenPrivacyPolicy();
  void LoadGameScene();

  // The sensitivity as the page shows it: "6 / 11" for 0, "11 / 11" for 0.5.
  static std::string SensitivityLabel(float value);

 private:
  static void SetPlayBGMusic(bool newState);
  void ToggleValueChanged(platform::Toggle& change);
  void ChooseSteering(int mode);
  void ShowSteering();
};
