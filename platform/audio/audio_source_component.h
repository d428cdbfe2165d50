#pragma once
// Audio sources in the scene: the component "AudioSource" of content files, wrapping a
// platform AudioSource that plays through the current AudioSystem.
//
// The component's enabled flag is the source's: a disabled source does not play, and
// disabling it (or deactivating its object) stops it. `playOnEnable` starts the clip
// each time the component becomes enabled. Without a current AudioSystem (tests of
// game logic) every call is accepted and nothing sounds.

#include <memory>
#include <string>

#include "platform/audio/audio.h"
#include "platform/content.h"

namespace platform {

// The sound system scene sources play through; not owned. Null until the app sets it.
AudioSystem* CurrentAudioSystem();
void SetCurrentAudioSystem(AudioSystem* system);

class AudioSourceComponent final : public Component {
 public:
  // Clip name under assets/audio (without ".json"), e.g. "jump1".
  std::string clip;
  float volume = 1.0f;
  bool loop = false;
  bool playOnEnable = false;

  static void DeclareFields(FieldList<AudioSourceComponent>& f);

  void Play();
  void Pause();
  void UnPause();
  void Stop();
  bool IsPlaying() const { return source_.IsPlaying(); }
  bool IsPaused() const { return source_.IsPaused(); }
  // Calls of Play() that the source took (active and enabled), sounding or not: what a
  // test without a sound device can count.
  int PlayCount() const { return playCount_; }
  // The mixer channel holding its sound (playing, paused or waiting for the clip), or -1.
  int Channel() const { return source_.Channel(); }
  float Volume() const { return volume; }
  // Linear 0..1, applied at once, also while playing.
  void SetVolume(float v);
  // Between the speakers, -1 .. 1 (AudioSource::SetPan); for the next Play().
  void SetPan(float pan) { source_.SetPan(pan); }
  float Pan() const { return source_.Pan(); }
  // Changes the clip; stops what was playing.
  void SetClip(const std::string& name);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Attach();
  AudioSource source_;
  AudioSystem* attachedTo_ = nullptr;
  std::string loadedClip_;
  int playCount_ = 0;
};

void RegisterAudioComponents();

}  // namespace platform
