#include "meta/music_bg_manager.h"

#include <algorithm>

#include "core/player_controll.h"
#include "core/radio.h"
#include "level/platform_maker.h"
#include "meta/game_scenes_manager.h"
#include "meta/settings_page.h"
#include "meta/sound_effects.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/selectable.h"

using platform::AudioSourceComponent;

namespace {
// The kept manager. A handle, so that a manager destroyed with its engine (a test, a
// benchmark, the application's teardown) lets the next engine's first manager be kept.
platform::Handle<MusicBGManager> g_kept;
}  // namespace

void MusicSceneWrap::DeclareFields(platform::FieldList<MusicSceneWrap>& f) {
  f.Add("sceneName", &MusicSceneWrap::sceneName);
  f.Add("audioSource", &MusicSceneWrap::audioSource);
}

float MusicSceneWrap::DesignVolume() {
  // A negative value means not read yet. Without a source, 1 is stored and kept.
  if (designVolume_ < 0.0f) designVolume_ = audioSource ? audioSource->Volume() : 1.0f;
  return designVolume_;
}

void MusicBGManager::DeclareFields(platform::FieldList<MusicBGManager>& f) {
  f.Add("musicSceneWraps", &MusicBGManager::musicSceneWraps);
  f.Add("platformJumpSound", &MusicBGManager::platformJumpSound);
  f.Add("coinAudioSource", &MusicBGManager::coinAudioSource);
  f.Add("menuAudioSource", &MusicBGManager::menuAudioSource);
  f.Add("effects", &MusicBGManager::effects);
}

MusicBGManager* MusicBGManager::Kept() {
  return g_kept.Get();
}

void MusicBGManager::OnCreate() {
  // The handle is the deciding half: `loaded` alone would turn away every new manager after the
  // kept one was destroyed.
  if (loaded && g_kept) {
    GetEngine().Destroy(&Object());
  } else {
    Object().SetSurviveLoads(true);
    g_kept = platform::Handle<MusicBGManager>(this);
    platform::Handle<MusicBGManager> self(this);
    // The observer is set on the Selectable class, not on one button, so it can outlast this
    // manager; capturing a handle makes a late click do nothing.
    platform::Selectable::SetClickObserver([self] {
      if (self) self->PlayEffect(SoundEffects::kClick);
    });
  }
  loaded = true;
  SelectActiveMusic();
}

void MusicBGManager::OnEnable() {
  // A copy that removed itself in OnCreate is never enabled; this guards against an
  // enable between the two all the same, since a subscription of a destroyed manager
  // would outlive it.
  if (Object().IsDestroyed() || subscribed_) return;
  // Without this flag a repeated enable could subscribe twice and each cue would then be handled
  // twice.
  subscribed_ = true;
  Radio::Radio::OnPlayerEnabled.Add(this, &MusicBGManager::StartMusic);
  Radio::Radio::OnPlayerDisabled.Add(this, &MusicBGManager::Handler_PlayerDisabled);
  Radio::Radio::OnOpenPauseMenu.Add(this, &MusicBGManager::Handler_OpenPauseMenu);
  Radio::Radio::OnClosePauseMenu.Add(this, &MusicBGManager::Handler_ClosePauseMenu);
  Radio::Radio::AddOnPlayerIsDead(this, &MusicBGManager::Radio_OnPlayerIsDead);
  Radio::Radio::OnSelectedNewSceneType.Add(this, &MusicBGManager::Handler_SelectedNewSceneType);
  Radio::Radio::OnNeedPlayJumpSound.Add(this, &MusicBGManager::Handler_OnNeedPlayJumpSound);
  Radio::Radio::AddOnUpdateMoneyValueHandler(this,
                                             &MusicBGManager::Radio_OnUpdateMoneyValueHandler);
}

// Mirrors OnEnable entry for entry. A cue added there must be removed here too, or the bus would
// keep calling a manager that is disabled or gone.
void MusicBGManager::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  Radio::Radio::OnPlayerEnabled.Remove(this, &MusicBGManager::StartMusic);
  Radio::Radio::OnPlayerDisabled.Remove(this, &MusicBGManager::Handler_PlayerDisabled);
  Radio::Radio::OnOpenPauseMenu.Remove(this, &MusicBGManager::Handler_OpenPauseMenu);
  Radio::Radio::OnClosePauseMenu.Remove(this, &MusicBGManager::Handler_ClosePauseMenu);
  Radio::Radio::RemoveOnPlayerIsDead(this, &MusicBGManager::Radio_OnPlayerIsDead);
  Radio::Radio::OnSelectedNewSceneType.Remove(this, &MusicBGManager::Handler_SelectedNewSceneType);
  Radio::Radio::OnNeedPlayJumpSound.Remove(this, &MusicBGManager::Handler_OnNeedPlayJumpSound);
  Radio::Radio::RemoveOnUpdateMoneyValueHandler(this,
                                                &MusicBGManager::Radio_OnUpdateMoneyValueHandler);
}

void MusicBGManager::OnDestroy() {
  // A rejected copy also ends here while the first manager is still kept. Clearing the observer
  // then would silence the kept manager's clicks, so it is cleared only when the handle is empty.
  if (g_kept.Get() == nullptr) platform::Selectable::SetClickObserver({});
}

void MusicBGManager::SelectActiveMusic() {
  if (!musicSceneWraps) return;
  const SceneName theme = GameScenesManager::GetChoosedScene();
  for (MusicSceneWrap* wrap : musicSceneWraps->GetComponents<MusicSceneWrap>()) {
    if (!wrap->audioSource) continue;
    if (wrap->sceneName == theme) {
      if (bgAudioSource.Get() != wrap->audioSource.Get()) resumable_ = false;
      wrap->audioSource->SetEnabled(true);
      bgAudioSource = wrap->audioSource;
      bgSourceMaxVolume = wrap->DesignVolume();
    } else {
      wrap->DesignVolume();
      wrap->audioSource->SetEnabled(false);
    }
  }
}

void MusicBGManager::StartMusic() {
  menuWanted_ = false;
  runOn_ = true;
  const bool resume = resumable_;
  resumable_ = false;
  if (menuAudioSource) menuAudioSource->Stop();
  if (!SettingsPage::NeedPlayBGMusic()) return;
  StopRoutine(corStopMaineMusic);
  if (!bgAudioSource) return;
  bgAudioSource->SetVolume(bgSourceMaxVolume);
  if (resume && bgAudioSource->IsPaused()) {
    bgAudioSource->UnPause();
  } else {
    bgAudioSource->Play();
  }
}

void MusicBGManager::Handler_PlayerDisabled() {
  runOn_ = false;
  if (SettingsPage::NeedPlayBGMusic() && bgAudioSource) {
    bgAudioSource->Pause();
    resumable_ = bgAudioSource->IsPaused();
  }
}

float MusicBGManager::EffectPan() const {
  if (!runOn_ || PlayerControll::playerState == PlayerState::Dead) return 0.0f;
  return std::clamp(PlayerControll::xPos / kPanHalfWidth, -1.0f, 1.0f) * kPanWidth;
}

void MusicBGManager::Handler_OpenPauseMenu() {
  if (SettingsPage::NeedPlayBGMusic() && bgAudioSource) bgAudioSource->Pause();
}

void MusicBGManager::Handler_ClosePauseMenu() {
  if (SettingsPage::NeedPlayBGMusic() && bgAudioSource) bgAudioSource->UnPause();
}

void MusicBGManager::Radio_OnPlayerIsDead(PlayerControll&) {
  PlayEffect(SoundEffects::kDeath);
  // Ends an earlier fade first, so that only one routine writes the volume.
  StopRoutine(corStopMaineMusic);
  corStopMaineMusic = StartRoutine(StopMainGBMusic());
}

platform::Routine MusicBGManager::StopMainGBMusic() {
  if (!SettingsPage::NeedPlayBGMusic()) co_return;
  // Starts from the full volume, not the current one. From 0.8 at 0.5 per second the fade takes
  // 1.6 s; a frame of 0.02 s lowers it by 0.01. The switch is read only once, above, so
  // MusicSwitchChanged has to stop a fade already under way.
  float v = bgSourceMaxVolume;
  while (v > 0.0f) {
    v -= kFadePerSecond * GetEngine().GetTime().deltaTime;
    if (bgAudioSource) bgAudioSource->SetVolume(v);
    co_await platform::NextFrame{};
  }
}

void MusicBGManager::Handler_SelectedNewSceneType() {
  SelectActiveMusic();
}

void MusicBGManager::Handler_OnNeedPlayJumpSound() {
  const int32_t count = static_cast<int32_t>(platformJumpSound.size());
  if (count == 0) return;
  // The shared generator exists only once a game scene has been made; a jump asked for
  // before that draws from the manager's own source instead of failing.
  platform::GameRandom& random = PlatformMaker::random ? *PlatformMaker::random : ownRandom_;
  const int32_t index = random.Next(0, count);
  if (AudioSourceComponent* source = platformJumpSound[static_cast<size_t>(index)].Get()) {
    source->SetPan(EffectPan());
    source->Play();
  }
}

void MusicBGManager::Radio_OnUpdateMoneyValueHandler(Currency, int32_t) {
  if (coinAudioSource) {
    coinAudioSource->SetPan(EffectPan());
    coinAudioSource->Play();
  }
}

void MusicBGManager::StartMenuMusic() {
  menuWanted_ = true;
  resumable_ = false;
  if (!menuAudioSource || !SettingsPage::NeedPlayBGMusic()) return;
  if (!menuAudioSource->IsPlaying()) menuAudioSource->Play();
}

bool MusicBGManager::PlayEffect(std::string_view name) {
  for (const auto& effect : effects) {
    if (effect && effect->Object().Name() == name) {
      // A click is the interface's, not the granny's: always centred.
      effect->SetPan(name == SoundEffects::kClick ? 0.0f : EffectPan());
      effect->Play();
      return true;
    }
  }
  if (std::find(unknownEffects_.begin(), unknownEffects_.end(), name) == unknownEffects_.end()) {
    unknownEffects_.emplace_back(name);
    platform::Log::Error("sound effect '" + platform::Excerpt(name) +
                         "' is not among the music manager's effects");
  }
  return false;
}

void MusicBGManager::MusicSwitchChanged() {
  MusicBGManager* m = Kept();
  if (!m) return;
  if (SettingsPage::NeedPlayBGMusic()) {
    // Only the menu loop comes back at once; a run's music waits for the next StartMusic.
    if (m->menuWanted_) m->StartMenuMusic();
    return;
  }
  // menuWanted_ is left as it is, so switching the music back on can restart the menu loop.
  m->StopRoutine(m->corStopMaineMusic);
  if (m->menuAudioSource) m->menuAudioSource->Stop();
  if (m->bgAudioSource) m->bgAudioSource->Stop();
}

void MenuMusic::Start() {
  // Asked for in Start, by which time a manager in the same scene has been created and kept.
  // Without one the screen stays silent.
  if (MusicBGManager* m = MusicBGManager::Kept()) m->StartMenuMusic();
}
