// AudioSystem and AudioSource against a real mixer. CTest sets SDL_AUDIODRIVER=dummy; the
// dummy driver consumes audio in real time, so clip ends are awaited by polling with a
// time limit, never by a fixed sleep.

#include "platform/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/log.h"
#include "tests/platform/audio/audio_test_util.h"

namespace platform {
namespace {

using audio_test::OneTrack;
using audio_test::Plain;
using Clock = std::chrono::steady_clock;

// Polls `done` every few milliseconds for at most `limit`.
template <class Pred>
bool WaitFor(Pred done, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
  // The clock is a steady one, so a change of the system time cannot stretch or cut the wait.
  const auto end = Clock::now() + limit;
  // The condition is tested before the deadline, so one that already holds returns at once. A
  // timeout returns false, which lets the caller's EXPECT report it instead of hanging.
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv, which may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    // A variable that was unset is removed again rather than set to an empty text, since the two
    // can mean different things to a reader.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the scope. String literals do.
  const char* name_;
  std::optional<std::string> old_;
};

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system_ = std::make_unique<AudioSystem>();
    // An assertion, because on a silent system the playing checks below could not hold.
    ASSERT_FALSE(system_->IsSilent()) << "the dummy driver should always open";
    // 2 s of a looping tone stands for music; 0.3 s for an effect.
    tone_ = system_->AddClip("tone", OneTrack(Plain(), {57, 64}, 2.0, 120.0, /*loop=*/true));
    // Half a beat at 100 beats a minute is 0.3 s. The tone above has two notes of 2 beats at 120,
    // which makes 2 s.
    blip_ = system_->AddClip("blip", OneTrack(Plain(Waveform::Square), {81}, 0.5, 100.0));
    ASSERT_TRUE(tone_ && blip_);
  }

  AudioSource Source(const std::shared_ptr<AudioClip>& clip) {
    // Returned by value, which relies on a source being movable.
    AudioSource s(*system_);
    s.SetClip(clip);
    return s;
  }

  std::unique_ptr<AudioSystem> system_;
  std::shared_ptr<AudioClip> tone_;
  std::shared_ptr<AudioClip> blip_;
};

TEST_F(AudioSourceTest, PlayPauseUnPauseStop) {
  // Playing and paused are exclusive: a paused source reports IsPlaying() false, and a stopped one
  // reports false for both. UnPause acts only on a paused source, so after Stop it starts nothing.
  AudioSource music = Source(tone_);
  EXPECT_TRUE(music.Loop()) << "a source takes the clip's loop flag";
  EXPECT_FALSE(music.IsPlaying());

  music.Play();
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_FALSE(music.IsPaused());

  music.Pause();
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_TRUE(music.IsPaused());
  music.Pause();  // pausing twice changes nothing
  EXPECT_TRUE(music.IsPaused());

  music.UnPause();
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_FALSE(music.IsPaused());

  music.Stop();
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_FALSE(music.IsPaused());
  music.UnPause();  // nothing to resume
  EXPECT_FALSE(music.IsPlaying());
}

TEST_F(AudioSourceTest, PausedClipKeepsItsPlaceAndEndsAfterResuming) {
  AudioSource effect = Source(blip_);
  EXPECT_FALSE(effect.Loop());
  effect.Play();
  effect.Pause();
  // Longer than the whole clip: a paused source must not run on, nor end.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(effect.IsPaused());
  // The rest of the clip is still to come, so the source reads as playing again and then ends by
  // itself.
  effect.UnPause();
  EXPECT_TRUE(effect.IsPlaying());
  EXPECT_TRUE(WaitFor([&] { return !effect.IsPlaying(); }));
  EXPECT_FALSE(effect.IsPaused());
  EXPECT_EQ(effect.Channel(), -1) << "a finished channel is no longer the source's";
}

TEST_F(AudioSourceTest, PlayRestartsFromTheStartOnTheSameChannel) {
  AudioSource effect = Source(blip_);
  effect.Play();
  const int channel = effect.Channel();
  // Playing a paused source starts it over instead of taking a second channel, which would leave
  // the old one held by nobody.
  effect.Pause();
  effect.Play();
  EXPECT_EQ(effect.Channel(), channel);
  EXPECT_TRUE(effect.IsPlaying());
}

TEST_F(AudioSourceTest, VolumeAppliesLiveAndIsClamped) {
  AudioSource music = Source(tone_);
  // Set before there is a channel, so Play has to hand the stored volume to the one it takes.
  music.SetVolume(0.25f);
  music.Play();
  ASSERT_GE(music.Channel(), 0);
  // A volume of -1 makes Mix_Volume report the current value without changing it. With a maximum
  // of 128, 0.25 gives 32 and 0.5 gives 64.
  EXPECT_EQ(Mix_Volume(music.Channel(), -1), MIX_MAX_VOLUME / 4);
  music.SetVolume(0.5f);
  EXPECT_EQ(Mix_Volume(music.Channel(), -1), MIX_MAX_VOLUME / 2);
  music.SetVolume(-0.01f);  // a fade can overshoot below 0: silence
  EXPECT_EQ(music.Volume(), 0.0f);
  EXPECT_EQ(Mix_Volume(music.Channel(), -1), 0);
  EXPECT_TRUE(music.IsPlaying()) << "a silent source keeps playing";
  music.SetVolume(7.0f);
  EXPECT_EQ(music.Volume(), 1.0f);
  EXPECT_EQ(Mix_Volume(music.Channel(), -1), MIX_MAX_VOLUME);
}

TEST_F(AudioSourceTest, DisabledSourceDoesNotPlayAndDisablingStops) {
  AudioSource music = Source(tone_);
  music.SetEnabled(false);
  // A Play while disabled is dropped, not remembered: enabling later must not start it.
  music.Play();
  EXPECT_FALSE(music.IsPlaying());

  music.SetEnabled(true);
  EXPECT_FALSE(music.IsPlaying()) << "enabling starts nothing";
  music.Play();
  EXPECT_TRUE(music.IsPlaying());
  // Disabling stops rather than pauses, so there is nothing to resume afterwards.
  music.SetEnabled(false);
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_FALSE(music.IsPaused());
}

TEST_F(AudioSourceTest, SourcesPlayTogetherAndStopIndependently) {
  AudioSource music = Source(tone_);
  // Both effects share one clip object, while the playing state belongs to the source. Stopping
  // one must leave the other sounding.
  AudioSource jump = Source(blip_);
  AudioSource coin = Source(blip_);
  music.Play();
  jump.Play();
  coin.Play();
  EXPECT_TRUE(music.IsPlaying() && jump.IsPlaying() && coin.IsPlaying());
  EXPECT_NE(jump.Channel(), coin.Channel()) << "one clip, two sources, two channels";
  jump.Stop();
  EXPECT_FALSE(jump.IsPlaying());
  EXPECT_TRUE(music.IsPlaying() && coin.IsPlaying());
  // The one-shot ends by itself; the loop goes on.
  EXPECT_TRUE(WaitFor([&] { return !coin.IsPlaying(); }));
  EXPECT_TRUE(music.IsPlaying());
}

TEST_F(AudioSourceTest, SourceWithoutClipOrDetachedIgnoresCalls) {
  AudioSource empty(*system_);
  empty.Play();
  EXPECT_FALSE(empty.IsPlaying());
  // A default-made source has no system behind it. It still keeps its settings, so the volume
  // reads back although no channel received it.
  AudioSource detached;
  detached.SetClip(tone_);
  detached.Play();
  detached.SetVolume(0.5f);
  EXPECT_FALSE(detached.IsPlaying());
  EXPECT_EQ(detached.Volume(), 0.5f);
}

TEST_F(AudioSourceTest, ChangingTheClipStops) {
  AudioSource s = Source(tone_);
  s.Play();
  // The loop flag follows the new clip: true from the tone, false from the effect.
  s.SetClip(blip_);
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_FALSE(s.Loop());
}

TEST_F(AudioSourceTest, MovedSourceKeepsItsSoundAndDestroyedSourceStopsIt) {
  AudioSource first = Source(tone_);
  first.Play();
  // Noted now, because the source gives the channel up when it is moved from.
  const int channel = first.Channel();
  AudioSource second(std::move(first));
  EXPECT_TRUE(second.IsPlaying());
  EXPECT_FALSE(first.IsPlaying());  // a moved-from source is inert
  // Used after the move on purpose: this Stop must not reach the channel that second now owns.
  first.Stop();
  EXPECT_TRUE(second.IsPlaying());
  {
    // Takes the sound over by move and is destroyed at the end of the block, which has to halt the
    // channel.
    AudioSource third = std::move(second);
    EXPECT_TRUE(third.IsPlaying());
  }
  // Asks the mixer directly, since no source is left that owns the channel.
  EXPECT_FALSE(Mix_Playing(channel));
}

TEST(AudioChannelsTest, BusyMixerTakesOverTheOldestOneShot) {
  AudioOptions options;
  // Two channels are enough to fill the mixer with one loop and one effect. The clips last 4 s, so
  // none should end by itself during the checks.
  options.channels = 2;
  AudioSystem system(options);
  ASSERT_EQ(system.Channels(), 2);
  auto effect = system.AddClip("long", OneTrack(Plain(), {69}, 4.0, 60.0));
  auto music = system.AddClip("music", OneTrack(Plain(), {57}, 4.0, 60.0, true));
  AudioSource a(system), b(system), c(system), d(system);
  a.SetClip(music);
  b.SetClip(effect);
  c.SetClip(effect);
  d.SetClip(effect);
  // The loop starts first and is therefore the oldest sound. Choosing by age alone would cut the
  // music.
  a.Play();
  b.Play();
  c.Play();  // both channels busy: the one-shot b goes, the looping music stays
  EXPECT_TRUE(a.IsPlaying());
  EXPECT_FALSE(b.IsPlaying());
  EXPECT_TRUE(c.IsPlaying());
  b.Stop();  // b no longer owns the channel: must not halt c's sound
  EXPECT_TRUE(c.IsPlaying());
  // Now c is the only one-shot, so its channel goes to d and the loop survives again.
  d.Play();
  EXPECT_FALSE(c.IsPlaying());
  EXPECT_TRUE(d.IsPlaying());
  EXPECT_TRUE(a.IsPlaying());
}

TEST(AudioLifetimeTest, SourcesAndClipsOutliveTheSystem) {
  auto system = std::make_unique<AudioSystem>();
  auto clip = system->AddClip("tone", OneTrack(Plain(), {69}, 2.0, 60.0, true));
  AudioSource music(*system);
  music.SetClip(clip);
  music.Play();
  ASSERT_TRUE(music.IsPlaying());
  // Destroys the system while the source is playing. From here the source must act as detached,
  // and the clip stays readable because the test shares its ownership.
  system.reset();
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_FALSE(music.IsPaused());
  EXPECT_EQ(music.Channel(), -1);
  music.Play();
  music.Pause();
  music.UnPause();
  music.SetVolume(0.3f);
  music.Stop();
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_EQ(clip->Name(), "tone");
  // Two beats at 60 a minute last 2 s. The length must still be known after the system is gone.
  EXPECT_GT(clip->Seconds(), 1.9);

  // A new system after the first one opens the device again.
  AudioSystem again;
  EXPECT_FALSE(again.IsSilent());
}

TEST(AudioLifetimeTest, ShutdownIsIdempotentAndStopsEverything) {
  AudioSystem system;
  AudioSource s(system);
  s.SetClip(system.AddClip("tone", OneTrack(Plain(), {69}, 2.0, 60.0, true)));
  s.Play();
  system.Shutdown();
  // The second call must find nothing left to close. The destructor comes after both at the end of
  // the test.
  system.Shutdown();
  EXPECT_TRUE(system.IsSilent());
  EXPECT_FALSE(s.IsPlaying());
  AudioSource late(system);  // made after shutdown: detached
  // The stopped source still returns its clip after the shutdown.
  late.SetClip(s.Clip());
  late.Play();
  EXPECT_FALSE(late.IsPlaying());
}

TEST(AudioSystemTest, SecondSystemRunsSilent) {
  AudioSystem first;
  ASSERT_FALSE(first.IsSilent());
  // Starts after the first system is up, so the captured error belongs to the second.
  LogCapture log;
  AudioSystem second;
  EXPECT_TRUE(second.IsSilent());
  EXPECT_TRUE(log.ContainsError("another AudioSystem already holds the sound device"));
  // The refused system must not have closed or taken the device of the first.
  EXPECT_FALSE(first.IsSilent());
}

TEST(AudioSystemTest, UnknownDriverFallsBackToDummy) {
  // Made before the system, since the variable has to be in place when the audio driver is chosen.
  ScopedEnv env("SDL_AUDIODRIVER", "no-such-driver");
  LogCapture log;
  AudioSystem system;
  EXPECT_FALSE(system.IsSilent());
  EXPECT_EQ(system.Driver(), "dummy");
  EXPECT_TRUE(log.Contains("using the 'dummy' audio driver"));
  // Falling back is worth one note, not an error: sound still works as far as the game can tell.
  EXPECT_TRUE(log.Lines().size() == 1 && log.Lines()[0].level == LogLevel::Info);
  AudioSource s(system);
  s.SetClip(system.AddClip("tone", OneTrack(Plain(), {69}, 2.0, 60.0, true)));
  s.Play();
  EXPECT_TRUE(s.IsPlaying());
}

TEST(AudioSystemTest, NoDriverAtAllRunsSilentWithOneError) {
  ScopedEnv env("SDL_AUDIODRIVER", "no-such-driver");
  AudioOptions options;
  // With the fallback unusable too, the system has to come up silent instead of failing.
  options.fallbackDriver = "no-such-driver-either";
  LogCapture log;
  AudioSystem system(options);
  EXPECT_TRUE(system.IsSilent());
  EXPECT_EQ(system.Driver(), "");
  int errors = 0;
  // The comparison adds 1 for an error line and 0 for others. One cause must not be reported once
  // per driver tried.
  for (const LogLine& line : log.Lines()) errors += line.level == LogLevel::Error;
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(log.ContainsError("sound is off"));

  // Silent, the game still runs: clips are described, sources accept every call.
  auto clip = system.AddClip("tone", OneTrack(Plain(), {69}, 2.0, 60.0, true));
  ASSERT_TRUE(clip);
  // Without a device no samples are made, yet the length is still known: 2 beats at 60 a minute
  // are 2 s.
  EXPECT_TRUE(clip->Samples().empty());
  EXPECT_DOUBLE_EQ(clip->Seconds(), 2.0);
  AudioSource s(system);
  s.SetClip(clip);
  s.Play();
  s.Pause();
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_FALSE(s.IsPaused());

  // A later system still finds a driver.
  AudioSystem later;
  // The variable still names the missing driver, so this system gets through by the default
  // fallback. The earlier failure must not stick.
  EXPECT_EQ(later.Driver(), "dummy");
}

TEST(AudioSystemTest, ClipsLoadFromAssetsOnceAndBadNamesAreRefused) {
  AudioOptions options;
  options.openDevice = false;  // loading and its errors do not need a device
  options.assetsDir = NC_TEST_BINARY_DIR "/no-assets-here";
  AudioSystem system(options);
  LogCapture log;
  EXPECT_EQ(system.Clip("jump1"), nullptr);
  EXPECT_TRUE(
      log.ContainsError(NC_TEST_BINARY_DIR "/no-assets-here/audio/jump1.json: cannot open"));
  log.Clear();
  // The failed name is remembered, so a game that asks again in each frame does not flood the log.
  EXPECT_EQ(system.Clip("jump1"), nullptr);
  EXPECT_TRUE(log.Lines().empty()) << "an error is logged once per clip";

  // The name becomes part of a path, audio/<name>.json, so separators and dots could lead
  // elsewhere. An empty name, an added extension and a space are refused as well.
  for (const char* bad : {"../secret", "a/b", "", "music.json", "x y"}) {
    EXPECT_EQ(system.Clip(bad), nullptr) << bad;
    EXPECT_TRUE(log.ContainsError("is not a plain name")) << bad;
    // Cleared so that each bad name has to produce its own error.
    log.Clear();
  }
}

TEST(AudioSystemTest, ShippedClipIsCachedAndPlays) {
  AudioOptions options;
  options.assetsDir = NC_TEST_ASSETS;
  AudioSystem system(options);
  const auto coin = system.Clip("coin");
  ASSERT_TRUE(coin);
  // Compares pointers: the second request must return the same object, not an equal copy loaded
  // again.
  EXPECT_EQ(system.Clip("coin"), coin);
  EXPECT_FALSE(coin->Samples().empty());
  // Samples are interleaved stereo, so a whole number of frames makes the count even.
  EXPECT_EQ(coin->Samples().size() % 2, 0u);
  AudioSource s(system);
  s.SetClip(coin);
  s.Play();
  EXPECT_TRUE(s.IsPlaying());
  // A name loaded from the assets is taken as well, so AddClip refuses it with a null pointer
  // instead of replacing the clip.
  EXPECT_EQ(system.AddClip("coin", OneTrack(Plain(), {69})), nullptr) << "names are unique";
}

}  // namespace
}  // namespace platform
