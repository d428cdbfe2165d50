#pragma once
// Sound output: the mixer device (AudioSystem), synthesised clips (AudioClip) and the
// sources that play them (AudioSource). Built on SDL2_mixer; no SDL type leaks out.
//
// Device: one AudioSystem opens the sound device at 44100 Hz, signed 16-bit stereo, no
// format changes allowed (clips are handed to the mixer as they are rendered). Without a
// sound device it falls back to SDL's "dummy" driver, which consumes audio in real time
// and keeps every state query meaningful; if even that fails it runs silent: clips still
// load, sources accept every call and report stopped, and one error line is logged.
// Only one AudioSystem holds the device at a time; a second one runs silent.
//
// Lifetime rule: sources and clips may outlive the AudioSystem. Shutting the system down
// stops every channel, frees every mixer chunk while the device is still open, and closes
// the device; from then on every source reads as stopped (not playing, not paused) and
// ignores Play, Pause and the rest, and clips keep only their description. Sources reach
// the mixer through a weak reference and channel ownership ids, never through raw
// pointers into the system.
//
// Threading: main thread only. The library's audio thread never calls back into this
// code; finished channels are noticed by polling the mixer from the main thread.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/synth.h"

struct Mix_Chunk;

namespace platform {

namespace audio_detail {
struct Mixer;
}

// A rendered clip: its PCM samples and the mixer chunk that plays them from that memory.
// Created and cached by AudioSystem; shared by the sources that play it.
class AudioClip {
 public:
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }
  double Seconds() const { return seconds_; }
  // The clip file's loop flag: the loop setting a source takes when given this clip.
  bool Loop() const { return loop_; }
  // Interleaved stereo S16 at kSynthSampleRate; empty when the system runs silent (a
  // silent system checks clip files but renders nothing).
  const std::vector<int16_t>& Samples() const { return pcm_; }

 private:
  friend class AudioSystem;
  friend class AudioSource;
  AudioClip(std::string name, double seconds, bool loop, std::vector<int16_t> pcm);
  void FreeChunk();

  std::string name_;
  double seconds_;
  bool loop_;
  // The chunk points into pcm_ (the mixer does not copy it), so it is freed first.
  std::vector<int16_t> pcm_;
  Mix_Chunk* chunk_ = nullptr;
};

struct AudioOptions {
  // Clips named "x" load from <assetsDir>/audio/x.json. Empty: the game's assets folder.
  std::string assetsDir;
  // False: run silent on purpose (headless runs), without touching SDL audio.
  bool openDevice = true;
  // Mixing channels: how many sources can sound at once.
  int channels = 32;
  // SDL audio driver tried when the default one cannot open a device.
  std::string fallbackDriver = "dummy";
};

class AudioSystem {
 public:
  explicit AudioSystem(AudioOptions options = {});
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Stops all sound and closes the device; see the lifetime rule above. Idempotent.
  void Shutdown();

  bool IsSilent() const;
  // The SDL audio driver in use ("alsa", "pulseaudio", "dummy", "disk" ...); empty when
  // silent.
  const std::string& Driver() const { return driver_; }
  int Channels() const;

  // The clip `name` (letters, digits, '_' and '-'), loaded from the assets on first use
  // and cached for the system's life. Null when the name or the file is bad; the error is
  // logged once and later calls return null quietly.
  std::shared_ptr<AudioClip> Clip(std::string_view name);
  // Renders `score` as the clip `name` (generated sounds, tests). Null, with an error
  // logged, when the name is already taken: a clip is never replaced while sources may
  // hold it.
  std::shared_ptr<AudioClip> AddClip(const std::string& name, const Score& score);

  // Halts every channel (all sources read as stopped).
  void StopAll();

  // Seconds spent synthesising clips so far (start-up traces, benchmarks).
  double SynthesisSeconds() const { return synthesisSeconds_; }

 private:
  friend class AudioSource;
  bool Open(int channels, const std::string& fallbackDriver);
  bool TryOpenDevice(std::string* error);
  std::shared_ptr<AudioClip> MakeClip(const std::string& name, const Score& score);

  std::string assetsDir_;
  std::string driver_;
  bool ownsDevice_ = false;
  bool setDriverHint_ = false;
  std::shared_ptr<audio_detail::Mixer> mixer_;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
  double synthesisSeconds_ = 0;
};

// Plays one clip at a time on a mixer channel. A plain object: the scene component that
// wraps it decides when to call it. Not copyable (a copy would share the channel);
// movable. Destroying a source stops its sound.
class AudioSource {
 public:
  // A detached source: accepts every call, never sounds. For sources made before the
  // sound system exists.
  AudioSource() = default;
  explicit AudioSource(AudioSystem& system);
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;
  AudioSource(AudioSource&& other) noexcept;
  AudioSource& operator=(AudioSource&& other) noexcept;

  // Stops what is playing and takes the clip's loop flag as the source's loop setting.
  void SetClip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }

  // Linear gain 0..1 (values outside are clamped), applied at once, also while playing.
  void SetVolume(float volume);
  float Volume() const { return volume_; }

  // Takes effect at the next Play().
  void SetLoop(bool loop) { loop_ = loop; }
  bool Loop() const { return loop_; }

  // A disabled source ignores Play(); disabling stops it. Enabling starts nothing.
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return enabled_; }

  // Plays the clip from its start, restarting it if it was playing or paused. When every
  // channel is busy, the channel started longest ago is taken over; its source then reads
  // as stopped.
  void Play();
  // Holds the sound where it is; UnPause() resumes from there. No effect unless playing.
  void Pause();
  void UnPause();
  void Stop();

  // Playing: sounding now (a paused source is not playing). Both read false once the clip
  // has ended, the channel was taken over, or the system shut down.
  bool IsPlaying() const;
  bool IsPaused() const;

  // The mixer channel holding this source's sound (playing or paused), or -1. For
  // diagnostics and tests.
  int Channel() const;

 private:
  // The channel while this source's sound is on it (playing or paused), else -1.
  int OwnedChannel(const audio_detail::Mixer& mixer) const;

  std::weak_ptr<audio_detail::Mixer> mixer_;
  uint64_t id_ = 0;
  int channel_ = -1;
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  bool enabled_ = true;
};

}  // namespace platform
