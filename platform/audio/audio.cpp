#include "platform/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "platform/audio/clip_file.h"
#include "platform/audio/mix_filters.h"
#include "platform/log.h"

#ifndef NC_DEFAULT_ASSETS
#define NC_DEFAULT_ASSETS "assets"
#endif

namespace platform {

namespace audio_detail {

// What the main thread knows about each mixer channel. `owner` is the id of the source
// that last started the channel: a source owns the channel only while the ids match, so a
// source whose channel was taken over reads as stopped without being told.
struct ChannelInfo {
  uint64_t owner = 0;
  uint64_t startedAt = 0;  // order of starts, to take over the oldest channel
  bool loops = false;
  // The clip this channel's owner waits for (background synthesis), and whether it was
  // paused meanwhile; the channel is held, silent, until the clip is ready.
  std::shared_ptr<AudioClip> waitingFor;
  bool pausedWhileWaiting = false;
};

struct Mixer {
  bool open = false;
  // The master limiter, run by SDL_mixer's post-mix callback on the audio thread; only
  // that thread touches it while the device is open.
  PeakLimiter limiter;
  std::vector<ChannelInfo> channels;
  uint64_t nextSourceId = 1;
  uint64_t starts = 0;
};

}  // namespace audio_detail

namespace {

constexpr int kChunkFrames = 1024;  // about 23 ms of latency at 44100 Hz

// The master: the channels are summed at half their level (-6 dB, so that no sum of
// loud sounds clips inside the mixer), then the limiter gains kMasterMakeUp (+10.6 dB:
// the 6 back and 4.6 more, which brings 60 s of play from -18.1 .. -18.7 LUFS to within
// -16 .. -14) and keeps every sample under -1.5 dBFS, so that the true peak between the
// samples stays under -1 dBTP.
constexpr int kMasterVolume = MIX_MAX_VOLUME / 2;
constexpr float kMasterMakeUp = 3.4f;
constexpr float kMasterCeiling = 0.841f;  // -1.5 dBFS
constexpr float kMasterRelease = 0.12f;   // seconds: no pumping on the beat

// SDL_mixer's post-mix hook: the mixed S16 stereo output passes the master limiter.
void LimitMaster(void* limiter, Uint8* stream, int bytes) {
  if (bytes <= 0) return;
  static_cast<PeakLimiter*>(limiter)->Process(reinterpret_cast<int16_t*>(stream),
                                              static_cast<size_t>(bytes) / 4);
}
bool g_deviceHeld = false;          // SDL_mixer has one device for the whole process

bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

int MixVolume(float volume) {
  return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

// A channel for a new sound: a free one, else the oldest one-shot that is sounding, else
// the oldest of all (a paused or looping sound is taken over last).
int PickChannel(audio_detail::Mixer& mixer) {
  const int count = static_cast<int>(mixer.channels.size());
  for (int ch = 0; ch < count; ++ch) {
    if (!Mix_Playing(ch) && !mixer.channels[ch].waitingFor) return ch;
  }
  int best = 0;
  auto rank = [&](int ch) {
    const audio_detail::ChannelInfo& info = mixer.channels[ch];
    const bool protectedSound =
        info.loops || Mix_Paused(ch) || (info.waitingFor && info.pausedWhileWaiting);
    return std::pair(protectedSound, mixer.channels[ch].startedAt);
  };
  for (int ch = 1; ch < count; ++ch) {
    if (rank(ch) < rank(best)) best = ch;
  }
  return best;
}

}  // namespace

// --- AudioClip ---------------------------------------------------------------

AudioClip::AudioClip(std::string name, double seconds, bool loop, std::vector<int16_t> pcm)
    : name_(std::move(name)), seconds_(seconds), loop_(loop), pcm_(std::move(pcm)) {}

AudioClip::~AudioClip() {
  FreeChunk();
}

void AudioClip::FreeChunk() {
  if (chunk_ != nullptr) Mix_FreeChunk(chunk_);
  chunk_ = nullptr;
}

// --- AudioSystem -------------------------------------------------------------

namespace {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

// On a machine without a sound card, ALSA's library writes its own complaints to stderr
// while SDL probes it (eight lines a launch), before SDL reports the failure that the
// game tells in one line. Its error handler is process-wide: a silent one is set in the
// copy of the library that SDL loads (the same one dlopen shares), looked up at run time
// so that the game does not link ALSA. Nothing happens where there is no ALSA.
void SilenceAlsaLibrary() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  static bool done = false;
  if (done) return;
  done = true;
  void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (lib == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler")))
    set(&SilentAlsaError);
  // Kept open for the process: SDL's own dlopen and dlclose leave this copy, and so the
  // handler, in place.
#endif
}
}  // namespace

AudioSystem::AudioSystem(AudioOptions options)
    : assetsDir_(options.assetsDir.empty() ? std::string(NC_DEFAULT_ASSETS) : options.assetsDir),
      mixer_(std::make_shared<audio_detail::Mixer>()) {
  if (!options.openDevice) {
    Log::Info("sound is off (no device asked for)");
    return;
  }
  if (g_deviceHeld) {
    Log::Error("sound is off: another AudioSystem already holds the sound device");
    return;
  }
  if (Open(options.channels, options.fallbackDriver) && options.backgroundSynthesis)
    synthQueue_ = std::make_unique<SynthQueue>(options.synthesisWorker);
}

AudioSystem::~AudioSystem() {
  Shutdown();
}

bool AudioSystem::TryOpenDevice(std::string* error) {
  SilenceAlsaLibrary();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  // No format changes allowed: SDL converts for the device if it must, so the clips'
  // samples are always in the format the mixer was opened with.
  if (Mix_OpenAudioDevice(kSynthSampleRate, AUDIO_S16SYS, 2, kChunkFrames, nullptr, 0) != 0) {
    *error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

bool AudioSystem::Open(int channels, const std::string& fallbackDriver) {
  std::string error;
  if (!TryOpenDevice(&error)) {
    if (fallbackDriver.empty()) {
      Log::Error("sound is off: " + error);
      return false;
    }
    Log::Info("no sound device (" + error + "); using the '" + fallbackDriver + "' audio driver");
    // Override priority: a plain hint loses to an SDL_AUDIODRIVER set in the environment,
    // which may be the very driver that just failed.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, fallbackDriver.c_str(), SDL_HINT_OVERRIDE);
    setDriverHint_ = true;
    if (!TryOpenDevice(&error)) {
      Log::Error("sound is off: " + error);
      SDL_ResetHint(SDL_HINT_AUDIODRIVER);
      setDriverHint_ = false;
      return false;
    }
  }
  int frequency = 0;
  Uint16 format = 0;
  int outputs = 0;
  if (Mix_QuerySpec(&frequency, &format, &outputs) == 0 || frequency != kSynthSampleRate ||
      format != AUDIO_S16SYS || outputs != 2) {
    Log::Error("sound is off: the mixer did not open at 44100 Hz S16 stereo");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // SDL_mixer marks a paused channel with the tick count at the pause, so a pause in the
  // first millisecond after SDL started (tick 0) would read as no pause at all.
  while (SDL_GetTicks64() == 0) SDL_Delay(1);
  const int allocated = Mix_AllocateChannels(std::clamp(channels, 1, 256));
  mixer_->channels.assign(static_cast<size_t>(allocated), {});
  mixer_->open = true;
  // Headroom before the mixer sums the channels (it clips the sum at full scale), made up
  // after the sum by the limiter, which keeps the peaks under -1 dBFS.
  Mix_MasterVolume(kMasterVolume);
  mixer_->limiter = PeakLimiter(kMasterCeiling, kMasterRelease, kSynthSampleRate, kMasterMakeUp);
  Mix_SetPostMix(&LimitMaster, &mixer_->limiter);
  ownsDevice_ = true;
  g_deviceHeld = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  driver_ = driver ? driver : "";
  return true;
}

void AudioSystem::Shutdown() {
  // The worker goes first: it finishes the clip in hand, the rest is dropped.
  synthQueue_.reset();
  if (mixer_)
    for (audio_detail::ChannelInfo& info : mixer_->channels) info.waitingFor.reset();
  if (ownsDevice_) {
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    // Chunks go while the device is open; sources may still hold the clips themselves.
    for (auto& [name, clip] : clips_) {
      if (clip) clip->FreeChunk();
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsDevice_ = false;
    g_deviceHeld = false;
  }
  if (setDriverHint_) {
    // The next system should try the real device again.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    setDriverHint_ = false;
  }
  if (mixer_) mixer_->open = false;
  mixer_.reset();
  clips_.clear();
  driver_.clear();
}

bool AudioSystem::IsSilent() const {
  return !mixer_ || !mixer_->open;
}

int AudioSystem::Channels() const {
  return IsSilent() ? 0 : static_cast<int>(mixer_->channels.size());
}

std::shared_ptr<AudioClip> AudioSystem::Clip(std::string_view name) {
  if (const auto it = clips_.find(name); it != clips_.end()) return it->second;
  const std::string key(name);
  if (!IsPlainName(name)) {
    Log::Error("audio clip name '" + Excerpt(key) + "' is not a plain name (letters, digits, '_', '-')");
    clips_.emplace(key, nullptr);
    return nullptr;
  }
  std::string error;
  const std::optional<Score> score = LoadClipFile(assetsDir_ + "/audio/" + key + ".json", &error);
  if (!score) {
    Log::Error(error);
    clips_.emplace(key, nullptr);
    return nullptr;
  }
  auto clip = MakeClip(key, *score);
  clips_.emplace(key, clip);
  return clip;
}

std::shared_ptr<AudioClip> AudioSystem::AddClip(const std::string& name, const Score& score) {
  if (clips_.count(name) != 0) {
    Log::Error("audio clip '" + Excerpt(name) + "' already exists");
    return nullptr;
  }
  auto clip = MakeClip(name, score);
  clips_.emplace(name, clip);
  return clip;
}

std::shared_ptr<AudioClip> AudioSystem::MakeClip(const std::string& name, const Score& score) {
  const double seconds = std::min(ScoreSeconds(score), kMaxClipSeconds);
  if (IsSilent()) {
    return std::shared_ptr<AudioClip>(new AudioClip(name, seconds, score.loop, {}));
  }
  std::shared_ptr<AudioClip> clip(new AudioClip(name, seconds, score.loop, {}));
  if (synthQueue_) {
    clip->ready_ = false;
    synthQueue_->Submit(name, score);
    return clip;
  }
  const auto began = std::chrono::steady_clock::now();
  std::vector<int16_t> pcm = RenderScore(score);
  synthesisSeconds_ +=
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  Complete(*clip, std::move(pcm));
  return clip;
}

void AudioSystem::Complete(AudioClip& clip, std::vector<int16_t> pcm) {
  clip.pcm_ = std::move(pcm);
  clip.ready_ = true;
  if (!clip.pcm_.empty()) {
    clip.chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip.pcm_.data()),
                                    static_cast<Uint32>(clip.pcm_.size() * sizeof(int16_t)));
    if (clip.chunk_ == nullptr)
      Log::Error("audio clip '" + clip.name_ + "': the mixer refused it: " + Mix_GetError());
  }
  if (IsSilent()) return;
  for (int ch = 0; ch < static_cast<int>(mixer_->channels.size()); ++ch) {
    audio_detail::ChannelInfo& info = mixer_->channels[static_cast<size_t>(ch)];
    if (info.waitingFor.get() != &clip) continue;
    info.waitingFor.reset();
    if (clip.chunk_ == nullptr || Mix_PlayChannel(ch, clip.chunk_, info.loops ? -1 : 0) < 0) {
      if (clip.chunk_ != nullptr)
        Log::Error("audio clip '" + clip.name_ + "' cannot play: " + Mix_GetError());
      info.owner = 0;
      continue;
    }
    if (info.pausedWhileWaiting) Mix_Pause(ch);
  }
}

void AudioSystem::TakeFinished() {
  for (SynthQueue::Done& done : synthQueue_->Poll()) {
    synthesisSeconds_ += done.seconds;
    const auto it = clips_.find(done.name);
    if (it != clips_.end() && it->second && !it->second->ready_)
      Complete(*it->second, std::move(done.pcm));
  }
}

void AudioSystem::Update() {
  if (!synthQueue_) return;
  synthQueue_->Start();
  TakeFinished();
}

void AudioSystem::FinishSynthesis() {
  if (!synthQueue_) return;
  synthQueue_->Finish();
  TakeFinished();
}

size_t AudioSystem::PendingClips() const {
  return synthQueue_ ? synthQueue_->Outstanding() : 0;
}

void AudioSystem::StopAll() {
  if (!IsSilent()) Mix_HaltChannel(-1);
}

// --- AudioSource -------------------------------------------------------------

AudioSource::AudioSource(AudioSystem& system) {
  if (system.mixer_) {
    mixer_ = system.mixer_;
    id_ = system.mixer_->nextSourceId++;
  }
}

AudioSource::~AudioSource() {
  Stop();
}

AudioSource::AudioSource(AudioSource&& other) noexcept
    : mixer_(std::move(other.mixer_)),
      id_(std::exchange(other.id_, 0)),
      channel_(std::exchange(other.channel_, -1)),
      clip_(std::move(other.clip_)),
      volume_(other.volume_),
      loop_(other.loop_),
      enabled_(other.enabled_) {
  other.mixer_.reset();
}

AudioSource& AudioSource::operator=(AudioSource&& other) noexcept {
  if (this != &other) {
    Stop();
    mixer_ = std::move(other.mixer_);
    other.mixer_.reset();
    id_ = std::exchange(other.id_, 0);
    channel_ = std::exchange(other.channel_, -1);
    clip_ = std::move(other.clip_);
    volume_ = other.volume_;
    loop_ = other.loop_;
    enabled_ = other.enabled_;
  }
  return *this;
}

int AudioSource::OwnedChannel(const audio_detail::Mixer& mixer) const {
  if (!mixer.open || channel_ < 0 || channel_ >= static_cast<int>(mixer.channels.size())) {
    return -1;
  }
  // A finished channel is free for the next sound even though the ids still match; one
  // held for a clip still being synthesised is not.
  const audio_detail::ChannelInfo& info = mixer.channels[static_cast<size_t>(channel_)];
  return info.owner == id_ && (Mix_Playing(channel_) || info.waitingFor) ? channel_ : -1;
}

int AudioSource::Channel() const {
  const auto mixer = mixer_.lock();
  return mixer ? OwnedChannel(*mixer) : -1;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  Stop();
  clip_ = std::move(clip);
  loop_ = clip_ && clip_->Loop();
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  const int ch = Channel();
  if (ch >= 0) Mix_Volume(ch, MixVolume(volume_));
}

void AudioSource::SetEnabled(bool enabled) {
  if (!enabled) Stop();
  enabled_ = enabled;
}

void AudioSource::SetPan(float pan) {
  pan_ = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
}

void AudioSource::Play() {
  if (!enabled_ || !clip_) return;
  const auto mixer = mixer_.lock();
  if (!mixer || !mixer->open || (clip_->ready_ && clip_->chunk_ == nullptr)) return;
  int ch = OwnedChannel(*mixer);
  if (ch < 0) ch = PickChannel(*mixer);
  // Halt first so that the new volume never touches the sound being replaced.
  if (Mix_Playing(ch)) Mix_HaltChannel(ch);
  Mix_Volume(ch, MixVolume(volume_));
  // Every start sets the channel's panning, centred ones included (255 / 255 removes the
  // effect), so a channel never keeps the pan of the sound it played before.
  const auto far = static_cast<Uint8>(std::lround(255.0f * (1.0f - std::abs(pan_))));
  Mix_SetPanning(ch, pan_ > 0 ? far : 255, pan_ < 0 ? far : 255);
  audio_detail::ChannelInfo& info = mixer->channels[ch];
  info.waitingFor.reset();
  info.pausedWhileWaiting = false;
  if (!clip_->ready_) {
    // Held, silent, until AudioSystem::Update() brings the clip.
    info.waitingFor = clip_;
    info.owner = id_;
    info.startedAt = ++mixer->starts;
    info.loops = loop_;
    channel_ = ch;
    return;
  }
  if (Mix_PlayChannel(ch, clip_->chunk_, loop_ ? -1 : 0) < 0) {
    Log::Error("audio clip '" + clip_->Name() + "' cannot play: " + Mix_GetError());
    info.owner = 0;
    channel_ = -1;
    return;
  }
  info.owner = id_;
  info.startedAt = ++mixer->starts;
  info.loops = loop_;
  channel_ = ch;
}

audio_detail::ChannelInfo* AudioSource::Waiting() const {
  const auto mixer = mixer_.lock();
  const int ch = mixer ? OwnedChannel(*mixer) : -1;
  if (ch < 0) return nullptr;
  audio_detail::ChannelInfo& info = mixer->channels[static_cast<size_t>(ch)];
  return info.waitingFor ? &info : nullptr;
}

void AudioSource::Pause() {
  if (audio_detail::ChannelInfo* waiting = Waiting()) {
    waiting->pausedWhileWaiting = true;
    return;
  }
  const int ch = Channel();
  if (ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch)) Mix_Pause(ch);
}

void AudioSource::UnPause() {
  if (audio_detail::ChannelInfo* waiting = Waiting()) {
    waiting->pausedWhileWaiting = false;
    return;
  }
  const int ch = Channel();
  if (ch >= 0 && Mix_Playing(ch) && Mix_Paused(ch)) Mix_Resume(ch);
}

void AudioSource::Stop() {
  const auto mixer = mixer_.lock();
  if (!mixer) return;
  const int ch = OwnedChannel(*mixer);
  if (ch >= 0) {
    Mix_HaltChannel(ch);
    audio_detail::ChannelInfo& info = mixer->channels[static_cast<size_t>(ch)];
    info.owner = 0;
    info.waitingFor.reset();
    info.pausedWhileWaiting = false;
  }
  channel_ = -1;
}

bool AudioSource::IsPlaying() const {
  if (const audio_detail::ChannelInfo* waiting = Waiting()) return !waiting->pausedWhileWaiting;
  const int ch = Channel();
  return ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch);
}

bool AudioSource::IsPaused() const {
  if (const audio_detail::ChannelInfo* waiting = Waiting()) return waiting->pausedWhileWaiting;
  const int ch = Channel();
  return ch >= 0 && Mix_Playing(ch) && Mix_Paused(ch);
}

}  // namespace platform
