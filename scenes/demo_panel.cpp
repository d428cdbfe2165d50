/*
 * Keeps a small control panel in step with the stored settings. At the start the stored values are
 * pushed into the controls, labels and music, and the ad service is prepared if needed; after that
 * each control's handler writes its new value to the store and applies it at once. The store holds
 * the click count, so no member mirrors it. Widgets and sounds are optional: each is tested before
 * use.
 */
#include "scenes/demo_panel.h"

#include <cmath>
#include <cstdio>

#include "platform/ads/ads_config.h"
#include "platform/ads/ads_service.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store/store.h"
#include "platform/ui/ui_event.h"

namespace scenes {
using namespace platform;

void DemoPanel::DeclareFields(FieldList<DemoPanel>& f) {
  f.Add("clicksLabel", &DemoPanel::clicksLabel);
  f.Add("volumeLabel", &DemoPanel::volumeLabel);
  f.Add("adLabel", &DemoPanel::adLabel);
  f.Add("musicToggle", &DemoPanel::musicToggle);
  f.Add("volumeBar", &DemoPanel::volumeBar);
  f.Add("music", &DemoPanel::music);
  f.Add("clickSound", &DemoPanel::clickSound);
}

void DemoPanel::Start() {
  Store& store = Store::Current();
  // A missing key counts as on, so the first run starts with music; only a stored value other than
  // 1 keeps it silent.
  const bool musicOn = !store.HasKey(kMusicKey) || store.GetInt(kMusicKey) == 1;
  const float volume = store.HasKey(kVolumeKey) ? store.GetFloat(kVolumeKey) : 0.6f;
  // The controls are set without notifying, because this only shows stored values and is not a
  // change by the player that OnMusic or OnVolume should handle.
  if (musicToggle) musicToggle->SetIsOnWithoutNotify(musicOn);
  if (volumeBar) volumeBar->SetValueWithoutNotify(volume);
  ShowClicks(store.GetInt(kClicksKey));
  ShowVolume(volume);
  if (music) {
    music->SetVolume(volume);
    if (musicOn) music->Play();
  }
  AdsService& ads = AdsService::Current();
  // The service can already be running when this panel starts, so it is initialized only once. A
  // config that fails to load is logged and the rest of the panel keeps working.
  if (ads.IsSupported() && !ads.IsInitialized()) {
    const AdsConfigResult config =
        LoadAdsConfig(GetEngine().GetContent().PathOf(kAdsConfigRelativePath));
    if (config.config) {
      ads.Initialize(config.config->gameId, config.config->isTest);
    } else {
      Log::Error(config.error);
    }
  }
}

void DemoPanel::OnClick() {
  Store& store = Store::Current();
  // Reads, adds one and writes back: a stored 4 becomes 5, and the label shows the same number.
  const int clicks = store.GetInt(kClicksKey) + 1;
  store.SetInt(kClicksKey, clicks);
  ShowClicks(clicks);
  if (clickSound) clickSound->Play();
  Log::Info("demo: button clicked (" + std::to_string(clicks) + " in all)");
}

void DemoPanel::OnMusic(bool on) {
  Store::Current().SetInt(kMusicKey, on ? 1 : 0);
  if (music) {
    if (!on) {
      music->Pause();
    } else if (music->IsPaused()) {
      music->UnPause();
    } else {
      music->Play();
    }
  }
  Log::Info(std::string("demo: music ") + (on ? "on" : "off"));
}

void DemoPanel::OnVolume(float value) {
  Store::Current().SetFloat(kVolumeKey, value);
  if (music) music->SetVolume(value);
  ShowVolume(value);
}

void DemoPanel::OnWatchAd() {
  AdsService& ads = AdsService::Current();
  if (!ads.IsReady()) {
    if (adLabel) adLabel->SetText("Ad not ready yet");
    return;
  }
  // The ad may end after this panel is gone, so the callback holds a handle and tests it before
  // touching the label; a plain `this` could dangle.
  Handle<DemoPanel> self(this);
  ads.Show("demo", [self](AdResult result) {
    Log::Info("demo: ad ended: " + std::string(AdResultName(result)));
    if (self && self->adLabel)
      self->adLabel->SetText("Last ad: " + std::string(AdResultName(result)));
  });
}

void DemoPanel::ShowClicks(int clicks) {
  if (clicksLabel) clicksLabel->SetText("Clicks: " + std::to_string(clicks));
}

void DemoPanel::ShowVolume(float value) {
  // Rounds to the nearest percent: 0.456 shows as 46, where a bare cast would give 45.
  if (volumeLabel)
    volumeLabel->SetText("Volume " + std::to_string(static_cast<int>(std::lround(value * 100))) +
                         "%");
}

void RegisterDemoPanel() {
  ComponentRegistry::Global().Register<DemoPanel>("DemoPanel");
  // The handlers differ in signature: clicks carry no value, the toggle passes a bool and the bar
  // a float.
  RegisterUiOperation<DemoPanel>("DemoPanel.OnClick", &DemoPanel::OnClick);
  RegisterUiOperation<DemoPanel>("DemoPanel.OnMusic", &DemoPanel::OnMusic);
  RegisterUiOperation<DemoPanel>("DemoPanel.OnVolume", &DemoPanel::OnVolume);
  RegisterUiOperation<DemoPanel>("DemoPanel.OnWatchAd", &DemoPanel::OnWatchAd);
}

}  // namespace scenes
