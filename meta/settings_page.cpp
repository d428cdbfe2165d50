#include "meta/settings_page.h"

#include <cmath>

#include "core/constants.h"
#include "core/game_types.h"
#include "meta/game_scenes_manager.h"
#include "meta/music_bg_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/system.h"
#include "platform/scene_object.h"
#include "platform/store/store.h"
#include "platform/system_prefs.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace {
constexpr const char* kSensitivityKey = "accelerationSesetivity";
constexpr const char* kMusicKey = "NeedPlayBGMusic";
constexpr const char* kSteeringKey = "SteeringMode";
constexpr const char* kReduceMotionKey = "ReduceMotion";
constexpr const char* kVibrationKey = "Vibration";
constexpr const char* kGhostKey = "Ghost";
constexpr float kMinSensitivity = -0.5f;
constexpr float kMaxSensitivity = 0.5f;
// The steering choices' faces: the chosen one green with a white label.
constexpr const char* kChosenSprite = "art/segment_on.svg";
constexpr const char* kOtherSprite = "art/segment_off.svg";
constexpr platform::Color kChosenLabel{1, 1, 1, 1};
constexpr platform::Color kOtherLabel{0x3a / 255.0f, 0x2a / 255.0f, 0x4a / 255.0f, 1};

// A stored 0 / 1 switch, or `fallback` where it is unset or holds anything else.
bool StoredSwitch(const char* key, bool fallback) {
  platform::Store& store = platform::Store::Current();
  if (!store.HasKey(key)) return fallback;
  const int v = store.GetInt(key);
  return v == 0 || v == 1 ? v == 1 : fallback;
}

// The bar's position (0 .. 1) as the step the page shows, 1 .. 11.
std::string StepLabel(double barValue) {
  const int step = static_cast<int>(std::nearbyint(barValue * 10.0)) + 1;
  return std::to_string(step) + " / 11";
}

// Keeps a stored switch and the toggle that shows it in step.
void WireSwitch(platform::Handle<platform::Toggle> toggle, const char* key, bool value) {
  if (!toggle) return;
  toggle->SetIsOnWithoutNotify(value);
  toggle->onValueChanged.AddListener(
      [key](bool on) { platform::Store::Current().SetInt(key, on ? 1 : 0); });
}
}  // namespace

void SettingsPage::DeclareFields(platform::FieldList<SettingsPage>& f) {
  f.Add("sesetivityScrollbar", &SettingsPage::sesetivityScrollbar);
  f.Add("sencetivityText", &SettingsPage::sencetivityText);
  f.Add("music_Toggle", &SettingsPage::music_Toggle);
  f.Add("music_checkmark", &SettingsPage::music_checkmark);
  f.Add("steeringRow", &SettingsPage::steeringRow);
  f.Add("steeringTilt", &SettingsPage::steeringTilt);
  f.Add("steeringTouch", &SettingsPage::steeringTouch);
  f.Add("reduceMotionToggle", &SettingsPage::reduceMotionToggle);
  f.Add("vibrationToggle", &SettingsPage::vibrationToggle);
  f.Add("ghostToggle", &SettingsPage::ghostToggle);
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

int SettingsPage::SteeringMode() {
  platform::Store& store = platform::Store::Current();
  if (store.HasKey(kSteeringKey)) {
    const int v = store.GetInt(kSteeringKey);
    if (v == kSteeringTilt || v == kSteeringTouch) return v;
  }
  return platform::Engine::Current().GetInput().HasSensorReading() ? kSteeringTilt
                                                                    : kSteeringTouch;
}

bool SettingsPage::ReduceMotion() {
  return StoredSwitch(kReduceMotionKey, platform::CurrentSystemPrefs().reduceMotion);
}

bool SettingsPage::VibrationOn() { return StoredSwitch(kVibrationKey, true); }

bool SettingsPage::GhostOn() { return StoredSwitch(kGhostKey, true); }

std::string SettingsPage::SensitivityLabel(float value) {
  return StepLabel(static_cast<double>(value) + 0.5);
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
  WireSwitch(reduceMotionToggle, kReduceMotionKey, ReduceMotion());
  WireSwitch(vibrationToggle, kVibrationKey, VibrationOn());
  WireSwitch(ghostToggle, kGhostKey, GhostOn());
  platform::Handle<SettingsPage> self(this);
  if (steeringTilt)
    steeringTilt->AddListener([self] {
      if (self) self->ChooseSteering(kSteeringTilt);
    });
  if (steeringTouch)
    steeringTouch->AddListener([self] {
      if (self) self->ChooseSteering(kSteeringTouch);
    });
  ShowSteering();
}

void SettingsPage::ChooseSteering(int mode) {
  platform::Store::Current().SetInt(kSteeringKey, mode);
  ShowSteering();
}

void SettingsPage::ShowSteering() {
  const int mode = SteeringMode();
  auto show = [](platform::Handle<platform::Button>& button, bool chosen) {
    if (!button) return;
    platform::SceneObject& o = button->Object();
    if (auto* face = o.GetComponent<platform::UiImage>())
      face->sprite = chosen ? kChosenSprite : kOtherSprite;
    for (platform::SceneObject* child : o.Children())
      if (auto* label = child->GetComponent<platform::UiText>())
        label->color = chosen ? kChosenLabel : kOtherLabel;
  };
  show(steeringTilt, mode == kSteeringTilt);
  show(steeringTouch, mode == kSteeringTouch);
}

void SettingsPage::SensetivityValueChangeCheck() {
  if (!sesetivityScrollbar) return;
  // Rounded to one decimal with ties to the even digit (0.25 -> 0.2, 0.75 -> 0.8).
  const double rounded =
      std::nearbyint(static_cast<double>(sesetivityScrollbar->Value()) * 10.0) / 10.0;
  const double value = rounded - 0.5;
  if (sencetivityText) sencetivityText->SetText(StepLabel(rounded));
  platform::Store::Current().SetFloat(kSensitivityKey, static_cast<float>(value));
}

void SettingsPage::ToggleValueChanged(platform::Toggle& change) {
  platform::Log::Debug(std::string("New Value : ") + (change.IsOn() ? "True" : "False"));
  SetPlayBGMusic(change.IsOn());
  if (music_checkmark) music_checkmark->Object().SetActive(NeedPlayBGMusic());
  // The player hears the switch at once, not only from the next run.
  MusicBGManager::MusicSwitchChanged();
}

void SettingsPage::ResetMoney() {
  platform::Store::Current().SetInt(std::string(NameOf(Currency::Silver)), 0);
  platform::Log::Debug("ResetMoney");
}

void SettingsPage::OpenPrivacyPolicy() {
  platform::OpenUrl(Vantorel::Constants::PRIVACY_POLICY_LINK());
}

void SettingsPage::LoadGameScene() {
  GameScenesManager::LoadGameScene();
}
