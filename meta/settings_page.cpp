#include "meta/settings_page.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/constants.h"
#include "core/game_types.h"
#include "meta/game_scenes_manager.h"
#include "meta/music_bg_manager.h"
#include "platform/log.h"
#include "platform/render/system.h"
#include "platform/store/store.h"

namespace {
constexpr const char* kSensitivityKey = "accelerationSesetivity";
constexpr const char* kMusicKey = "NeedPlayBGMusic";
constexpr const char* kLabelPrefix = "Sensetivity ";
constexpr float kMinSensitivity = -0.5f;
constexpr float kMaxSensitivity = 0.5f;
}  // namespace

void SettingsPage::DeclareFields(platform::FieldList<SettingsPage>& f) {
  f.Add("sesetivityScrollbar", &SettingsPage::sesetivityScrollbar);
  f.Add("sencetivityText", &SettingsPage::sencetivityText);
  f.Add("music_Toggle", &SettingsPage::music_Toggle);
  f.Add("music_checkmark", &SettingsPage::music_checkmark);
}

float SettingsPage::GetSensetivityVal() {
  platform::Store& store = platform::Store::Current();
  if (!store.HasKey(kSensitivityKey)) {
    store.SetFloat(kSensitivityKey, defaultSensetivityVal);
    return defaultSensetivityVal;
  }
  const float stored = store.GetFloat(kSensitivityKey);
  // No bar position gives such a value (a tampered or foreign file): steer with the
  // default, and keep the file's value until the user chooses another.
  if (!(stored >= kMinSensitivity && stored <= kMaxSensitivity)) return defaultSensetivityVal;
  return stored;
}

bool SettingsPage::NeedPlayBGMusic() {
  platform::Store& store = platform::Store::Current();
  if (!store.HasKey(kMusicKey)) store.SetInt(kMusicKey, 1);
  return store.GetInt(kMusicKey) == 1;
}

void SettingsPage::SetPlayBGMusic(bool newState) {
  platform::Store::Current().SetInt(kMusicKey, newState ? 1 : 0);
}

std::string SettingsPage::SensitivityLabel(float value) {
  char buf[32];
  if (value == 0.0f) value = 0.0f;  // a stored -0 reads as "0", not "-0"
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return kLabelPrefix + std::string(buf, r.ptr);
}

void SettingsPage::Start() {
  if (sesetivityScrollbar && sencetivityText) {
    const float v = GetSensetivityVal();
    sencetivityText->SetText(SensitivityLabel(v));
    sesetivityScrollbar->SetValueWithoutNotify(v + 0.5f);
  }
  if (music_Toggle && music_checkmark) {
    platform::Handle<SettingsPage> self(this);
    music_Toggle->onValueChanged.AddListener([self](bool) {
      if (self && self->music_Toggle) self->ToggleValueChanged(*self->music_Toggle);
    });
    music_Toggle->SetIsOn(NeedPlayBGMusic());
    // The tick shows the stored switch even when the toggle already stood there (no
    // change, so no notification).
    music_checkmark->Object().SetActive(NeedPlayBGMusic());
  }
}

void SettingsPage::SensetivityValueChangeCheck() {
  if (!sesetivityScrollbar) return;
  // Rounded to one decimal with ties to the even digit (0.25 -> 0.2, 0.75 -> 0.8).
  const double rounded =
      std::nearbyint(static_cast<double>(sesetivityScrollbar->Value()) * 10.0) / 10.0;
  const double value = rounded - 0.5;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  if (sencetivityText) sencetivityText->SetText(kLabelPrefix + std::string(buf));
  platform::Store::Current().SetFloat(kSensitivityKey, static_cast<float>(value));
}

void SettingsPage::ToggleValueChanged(platform::Toggle& change) {
  platform::Log::Info(std::string("New Value : ") + (change.IsOn() ? "True" : "False"));
  SetPlayBGMusic(change.IsOn());
  if (music_checkmark) music_checkmark->Object().SetActive(NeedPlayBGMusic());
  // The player hears the switch at once, not only from the next run.
  MusicBGManager::MusicSwitchChanged();
}

void SettingsPage::ResetMoney() {
  platform::Store::Current().SetInt(std::string(NameOf(Currency::Silver)), 0);
  platform::Log::Info("ResetMoney");
}

void SettingsPage::OpenPrivacyPolicy() {
  platform::OpenUrl(Vantorel::Constants::PRIVACY_POLICY_LINK());
}

void SettingsPage::LoadGameScene() {
  GameScenesManager::LoadGameScene();
}
