/*
 * Ties a scene component's plain fields to the AudioSource that does the playing. Attach() pushes
 * the system, clip, loop and volume into the source; Play() and OnEnable() run it before they
 * start sound, so values written straight to the fields take effect then. Pause, UnPause and Stop
 * go straight to the source.
 */
#include "platform/audio/audio_source_component.h"

#include <algorithm>

namespace platform {
namespace {
AudioSystem* g_system = nullptr;
}

AudioSystem* CurrentAudioSystem() { return g_system; }
void SetCurrentAudioSystem(AudioSystem* system) { g_system = system; }

void AudioSourceComponent::DeclareFields(FieldList<AudioSourceComponent>& f) {
  f.Add("clip", &AudioSourceComponent::clip);
  f.Add("volume", &AudioSourceComponent::volume);
  f.Add("loop", &AudioSourceComponent::loop);
  f.Add("playOnEnable", &AudioSourceComponent::playOnEnable);
}

// Binds the source to the current system and clip; cheap when nothing changed.
void AudioSourceComponent::Attach() {
  AudioSystem* system = CurrentAudioSystem();
  if (system != attachedTo_) {
    source_ = system ? AudioSource(*system) : AudioSource();
    attachedTo_ = system;
    loadedClip_.clear();
  }
  if (system && loadedClip_ != clip) {
    source_.SetClip(clip.empty() ? nullptr : system->Clip(clip));
    // Recorded even when Clip() gave null, so a bad name is not looked up again on each Play().
    loadedClip_ = clip;
  }
  // Must follow SetClip(), which overwrites the source's loop setting with the clip's flag.
  source_.SetLoop(loop);
  source_.SetVolume(volume);
}

void AudioSourceComponent::Play() {
  if (!IsActiveAndEnabled()) return;
  ++playCount_;
  Attach();
  source_.Play();
}

void AudioSourceComponent::Pause() { source_.Pause(); }
void AudioSourceComponent::UnPause() {
  if (IsActiveAndEnabled()) source_.UnPause();
}
void AudioSourceComponent::Stop() { source_.Stop(); }

void AudioSourceComponent::SetVolume(float v) {
  volume = std::clamp(v, 0.0f, 1.0f);
  source_.SetVolume(volume);
}

void AudioSourceComponent::SetClip(const std::string& name) {
  clip = name;
  // Attach() skips a name already loaded, so setting the same clip again stops only through this
  // call.
  source_.Stop();
  if (attachedTo_) Attach();
}

void AudioSourceComponent::OnEnable() {
  Attach();
  source_.SetEnabled(true);
  if (playOnEnable) source_.Play();
}

void AudioSourceComponent::OnDisable() { source_.SetEnabled(false); }

void RegisterAudioComponents() {
  ComponentRegistry::Global().Register<AudioSourceComponent>("AudioSource");
}

}  // namespace platform
