#pragma once
// SettingsPage: the settings scene's controller and the owner of two stored settings,
// the steering sensitivity ("accelerationSesetivity") and the background-music switch
// ("NeedPlayBGMusic"). Its static operations serve them to the whole game.
#include "platform/component.h"
#include "platform/content.h"

class SettingsPage : public platform::Component {
 public:
  // The sensitivity used when none is stored.
  static inline float defaultSensetivityVal = 0.5f;

  // The stored sensitivity, -0.5 to 0.5 in steps of 0.1. A stored 0, like a missing
  // key, counts as absent: the default is stored and returned.
  static float GetSensetivityVal();
  // Whether the background music is on; stores 1 on the first read.
  static bool NeedPlayBGMusic();

  static void DeclareFields(platform::FieldList<SettingsPage>&) {}

 private:
  static void SetPlayBGMusic(bool newState);
};
