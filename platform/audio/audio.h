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
// Background synthesis (AudioOptions::backgroundSynthesis): a clip is handed out at once
// (name, length, loop flag) but synthesised later, in the order asked for, on a worker
// thread (synth_queue.h), or on the main thread one clip per Update() in a build without
// threads. Until it is ready a source that plays it waits on its channel: it reads as
// playing (or paused), takes volume, pause, resume and stop as usual, and starts sounding,
// from the clip's start, in the Update() that brings the clip. The worker needs about
// 60 ms for every clip of a launch, so nothing a player can press waits for it.
//
// Threading: main thread only. The library's audio thread never calls back into this
// code; finished channels are noticed by polling the mixer from the main thread. The
// synthesis worker touches nothing of this code's state: it renders scores handed to it
// and Update() takes the samples back.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/synth.h"
#include "platform/audio/synth_queue.h"

struct Mix_Chunk;

namespace platform {

namespace audio_detail {
struct Mixer;
struct ChannelInfo;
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
  // silent system checks clip files but renders nothing) and while the clip waits for
  // its background synthesis.
  const std::vector<int16_t>& Samples() const { return pcm_; }
  // False while the clip waits for its background synthesis.
  bool Ready() const { return ready_; }

 private:
  friend class AudioSystem;
  friend class AudioSource;
  AudioClip(std::string name, double seconds, bool loop, std::vector<int16_t> pcm);
  void FreeChunk();

  std::string name_;
  double seconds_;
  bool loop_;
  bool ready_ = true;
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
  // Clips are synthesised in the background (see the top of this file) instead of inside
  // Clip(); the game's launch sets it. Needs Update() to be called once a frame.
  bool backgroundSynthesis = false;
  // Background synthesis on a worker thread where the build has one; false: on the main
  // thread, one clip per Update().
  bool synthesisWorker = kSynthesisWorkerBuilt;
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

  // Once a frame, on the main thread: lets the background synthesis begin (the first
  // call), hands the clips it finished to the mixer and starts the sources waiting for
  // them. Nothing to do without background synthesis.
  void Update();
  // Waits for every clip of the background synthesis, then does what Update() does:
  // afterwards every clip is ready (tests, tools, the end of a recording).
  void FinishSynthesis();
  // Clips waiting for their background synthesis.
  size_t PendingClips() const;

  // Seconds spent synthesising clips so far (start-up traces, benchmarks).
  double SynthesisSeconds() const { return synthesisSeconds_; }

 private:
  friend class AudioSource;
  bool Open(int channels, const std::string& fallbackDriver);
  bool TryOpenDevice(std::string* error);
  std::shared_ptr<AudioClip> MakeClip(const std::string& name, const Score& score);
  // Gives a clip its samples and mixer chunk, and starts the channels waiting for it.
  void Complete(AudioClip& clip, std::vector<int16_t> pcm);
  void TakeFinished();

  std::string assetsDir_;
  std::string driver_;
  bool ownsDevice_ = false;
  bool setDriverHint_ = false;
  std::shared_ptr<audio_detail::Mixer> mixer_;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
  double synthesisSeconds_ = 0;
  std::unique_ptr<SynthQueue> synthQueue_;  // null without background synthesis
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

  // Where the sound sits between the speakers, -1 (left) .. 1 (right), 0 the centre
  // (clamped): the far side is turned down, the near one stays at full level. Takes effect
  // at the next Play().
  void SetPan(float pan);
  float Pan() const { return pan_; }

  // Takes effect at the next Play().
  void SetLoop(bool loop) { loop_ = loop; }
  bool Loop() const { return loop_; }

  // A disabled source ignores Play(); disabling stops it. Enabling starts nothing.
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return enabled_; }

  // Plays the clip from its start, restarting it if it was playing or paused. When every
  // channel is busy, the channel started longest ago is taken over; its source then reads
  // as stopped. A clip still being synthesised holds its channel and starts once ready.
  void Play();
  // Holds the sound where it is; UnPause() resumes from there. No effect unless playing.
  void Pause();
  void UnPause();
  void Stop();

  // Playing: sounding now, or about to once its clip is synthesised (a paused source is not
  // playing). Both read false once the clip has ended, the channel was taken over, or the
  // system shut down.
  bool IsPlaying() const;
  bool IsPaused() const;

  // The mixer channel holding this source's sound (playing or paused), or -1. For
  // diagnostics and tests.
  int Channel() const;

 private:
  // The channel while this source's sound is on it (playing, paused or waiting for its
  // clip), else -1.
  int OwnedChannel(const audio_detail::Mixer& mixer) const;
  // The channel's record while it waits for this source's clip, else null.
  audio_detail::ChannelInfo* Waiting() const;

  std::weak_ptr<audio_detail::Mixer> mixer_;
  uint64_t id_ = 0;
  int channel_ = -1;
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  float pan_ = 0.0f;
  bool loop_ = false;
  bool enabled_ = true;
};

}  // namespace platform
