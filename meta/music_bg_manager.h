#pragma once
// MusicBGManager: the one music manager of the application. The first one created is
// kept across scene loads for the rest of the application's life; any later copy (the
// one in the next scene file that holds a manager) removes its own object at once. It
// plays the background music of the theme in use, restarting it from the start when a
// run starts, pausing it with the pause menu and when the character goes, and fading it
// out over the death; the jump sound (one of several, drawn at random), the coin sound,
// the menu music and the game's one-shot effects (SoundEffects) play through it too.
//
// Cues come from the event bus. It subscribes when enabled and, being kept, stays
// subscribed across scene loads.
//
// Music switch ("NeedPlayBGMusic", SettingsPage): consulted at each start, pause,
// resume and fade, and applied at once when the settings page changes it
// (MusicSwitchChanged). It governs the music only; effects always play.
//
// Every source it plays belongs to its own object tree, the only thing kept across
// loads, so a sound asked for just before a scene load (a click on Play) still sounds.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_types.h"
#include "platform/audio/audio_source_component.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/random.h"
#include "platform/routine.h"

class PlayerControll;

// One theme's music: set in the scene, on the manager's `musicSceneWraps` object.
class MusicSceneWrap : public platform::Component {
 public:
  SceneName sceneName = SceneName::Game;
  platform::Handle<platform::AudioSourceComponent> audioSource;

  static void DeclareFields(platform::FieldList<MusicSceneWrap>& f);

  // The source's volume as designed, taken the first time the wrap is looked at (before
  // any fade has lowered it).
  float DesignVolume();

 private:
  float designVolume_ = -1.0f;
};

class MusicBGManager : public platform::Component {
 public:
  // --- designer fields ---
  // The object carrying one MusicSceneWrap per theme.
  platform::Handle<platform::SceneObject> musicSceneWraps;
  // The jump sounds; one is drawn for each jump.
  std::vector<platform::Handle<platform::AudioSourceComponent>> platformJumpSound;
  // Optional: money changes are silent without it.
  platform::Handle<platform::AudioSourceComponent> coinAudioSource;
  // Optional: the loop of the home, settings and bonus screens (MenuMusic).
  platform::Handle<platform::AudioSourceComponent> menuAudioSource;
  // The one-shot effects, each asked for by its object's name (SoundEffects::Play).
  std::vector<platform::Handle<platform::AudioSourceComponent>> effects;

  // --- run-time state ---
  // The theme music chosen by SelectActiveMusic, and its full volume.
  platform::Handle<platform::AudioSourceComponent> bgAudioSource;
  float bgSourceMaxVolume = 1.0f;

  // Set once a manager has been created; never cleared.
  static inline bool loaded = false;

  // Volume lost per second of game time while the music fades after a death.
  static constexpr float kFadePerSecond = 0.5f;

  static void DeclareFields(platform::FieldList<MusicBGManager>& f);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The kept manager, or null (before the first scene with one, and in tests without).
  static MusicBGManager* Kept();

  // Enables the music of the theme in use and disables the other themes'; starts nothing.
  void SelectActiveMusic();
  // The theme music at full volume (menu music stops); nothing with the switch off. From
  // 0 s, unless the last run's scene was left straight for this one (a restart, a rescue):
  // then the loop goes on where it was paused instead of starting again from bar 1.
  void StartMusic();
  void Handler_PlayerDisabled();
  void Handler_OpenPauseMenu();
  void Handler_ClosePauseMenu();
  void Radio_OnPlayerIsDead(PlayerControll& playerControll);
  void Handler_SelectedNewSceneType();
  void Handler_OnNeedPlayJumpSound();
  void Radio_OnUpdateMoneyValueHandler(Currency currency, int32_t moneyCount);

  // The menu loop, unless it is already playing (so it runs on from one menu screen to
  // the next); nothing with the switch off.
  void StartMenuMusic();
  // Plays the effect whose source's object is named `name`; false when there is none.
  bool PlayEffect(std::string_view name);
  // The settings page changed the music switch: off silences the music at once; on
  // starts the menu music again where it is wanted.
  static void MusicSwitchChanged();

  // Whether a fade is running (for tests).
  bool Fading() const { return corStopMaineMusic.IsRunning(); }

  // Effects during a run sit between the speakers where the granny is: her x over
  // kPanHalfWidth (half the view's width), times kPanWidth (the far speaker keeps 40 %: a
  // phone's speakers sit close together, so a hard pan would only empty one of them).
  // Centred outside a run and once she is dead.
  static constexpr float kPanHalfWidth = 2.8f;
  static constexpr float kPanWidth = 0.6f;
  float EffectPan() const;

 private:
  platform::Routine StopMainGBMusic();

  platform::RoutineHandle corStopMaineMusic;
  // Draws jump sounds before any game scene has made the shared generator.
  platform::GameRandom ownRandom_{platform::SeedPolicy::Next(500)};
  // Whether the screen shown wants the menu music (a menu screen, not a run).
  bool menuWanted_ = false;
  bool subscribed_ = false;
  // A run is on (between OnPlayerEnabled and OnPlayerDisabled).
  bool runOn_ = false;
  // The theme loop was paused by leaving a run's scene and nothing has played since.
  bool resumable_ = false;
  std::vector<std::string> unknownEffects_;
};

// On a menu screen (home, settings, bonus): asks the kept manager for the menu music
// when the screen starts.
class MenuMusic : public platform::Component {
 public:
  static void DeclareFields(platform::FieldList<MenuMusic>&) {}
  void Start() override;
};
