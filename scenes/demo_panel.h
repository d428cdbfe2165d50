#pragma once
// The demo's control panel: a button that counts clicks (with a click sound), a music
// toggle, a volume bar and a button that shows a rewarded ad. The clicks, the music
// switch and the volume are kept in the stored settings, so they survive a restart.

#include "platform/audio/audio_source_component.h"
#include "platform/content.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_text.h"

namespace scenes {

class DemoPanel : public platform::Component {
 public:
  // Stored-settings keys of the demo.
  static constexpr const char* kClicksKey = "DemoClicks";
  static constexpr const char* kMusicKey = "DemoMusic";
  static constexpr const char* kVolumeKey = "DemoVolume";

  platform::Handle<platform::UiText> clicksLabel;
  platform::Handle<platform::UiText> volumeLabel;
  platform::Handle<platform::UiText> adLabel;
  platform::Handle<platform::Toggle> musicToggle;
  platform::Handle<platform::ScrollBar> volumeBar;
  platform::Handle<platform::AudioSourceComponent> music;
  platform::Handle<platform::AudioSourceComponent> clickSound;

  static void DeclareFields(platform::FieldList<DemoPanel>& f);
  void Start() override;

  // Bound to the controls in the scene file.
  void OnClick();
  void OnMusic(bool on);
  void OnVolume(float value);
  void OnWatchAd();

 private:
  void ShowClicks(int clicks);
  void ShowVolume(float value);
};

void RegisterDemoPanel();

}  // namespace scenes
