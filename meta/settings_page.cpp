#include "meta/settings_page.h"

#include "platform/store/store.h"

namespace {
constexpr const char* kSensitivityKey = "accelerationSesetivity";
constexpr const char* kMusicKey = "NeedPlayBGMusic";
}  // namespace

float SettingsPage::GetSensetivityVal() {
  platform::Store& store = platform::Store::Current();
  const float stored = store.GetFloat(kSensitivityKey);
  if (stored != 0.0f) return stored;
  store.SetFloat(kSensitivityKey, defaultSensetivityVal);
  return defaultSensetivityVal;
}

bool SettingsPage::NeedPlayBGMusic() {
  platform::Store& store = platform::Store::Current();
  if (!store.HasKey(kMusicKey)) store.SetInt(kMusicKey, 1);
  return store.GetInt(kMusicKey) == 1;
}

void SettingsPage::SetPlayBGMusic(bool newState) {
  platform::Store::Current().SetInt(kMusicKey, newState ? 1 : 0);
}
