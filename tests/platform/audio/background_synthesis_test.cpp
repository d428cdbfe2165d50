// Clips synthesised in the background, on the worker thread and on the main thread (the
// path of builds without threads): a source that plays a clip not yet ready holds its
// channel, takes every call as usual, and sounds from the clip's start once Update()
// brings it. CTest sets SDL_AUDIODRIVER=dummy.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "tests/platform/audio/audio_test_util.h"

namespace platform {
namespace {

using audio_test::OneTrack;
using audio_test::Plain;

// 3 s of a looping chord stands for music, 0.3 s for an effect.
Score Music() {
  return OneTrack(Plain(), {57, 64, 69}, 2.0, 120.0, /*loop=*/true);
}
Score Effect() {
  return OneTrack(Plain(Waveform::Square), {81}, 0.5, 100.0);
}

class BackgroundSynthesisTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    AudioOptions options;
    options.backgroundSynthesis = true;
    options.synthesisWorker = GetParam();
    system_ = std::make_unique<AudioSystem>(options);
    ASSERT_FALSE(system_->IsSilent()) << "the dummy driver should always open";
  }

  std::unique_ptr<AudioSystem> system_;
};

TEST_P(BackgroundSynthesisTest, NothingIsSynthesisedBeforeTheFirstUpdateThenEveryClipArrives) {
  auto music = system_->AddClip("music", Music());
  auto effect = system_->AddClip("effect", Effect());
  ASSERT_TRUE(music && effect);
  // Known at once: what a source needs before it plays.
  EXPECT_TRUE(music->Loop());
  EXPECT_NEAR(music->Seconds(), 3.0, 0.01);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(music->Ready());
  EXPECT_TRUE(music->Samples().empty());
  EXPECT_EQ(system_->PendingClips(), 2u);

  // The main thread's path takes one clip a frame, in the order asked for.
  if (!GetParam()) {
    system_->Update();
    EXPECT_TRUE(music->Ready());
    EXPECT_FALSE(effect->Ready());
  }
  system_->FinishSynthesis();
  EXPECT_EQ(system_->PendingClips(), 0u);
  ASSERT_TRUE(music->Ready() && effect->Ready());
  EXPECT_EQ(music->Samples(), RenderScore(Music())) << "the same samples as at once";
  EXPECT_EQ(effect->Samples(), RenderScore(Effect()));
  EXPECT_GT(system_->SynthesisSeconds(), 0.0);
}

// What the source was told while its clip was on the way, and how it must sound after.
struct WhileWaiting {
  const char* what;
  std::function<void(AudioSource&)> act;
  bool playing;
  bool paused;
  int mixVolume;  // of its channel once sounding; -1 when silent
};

TEST_P(BackgroundSynthesisTest, ASourceWaitingForItsClipTakesEveryCallAndSoundsOnceReady) {
  const std::vector<WhileWaiting> cases = {
      {"play only", [](AudioSource&) {}, true, false, MIX_MAX_VOLUME},
      {"volume", [](AudioSource& s) { s.SetVolume(0.25f); }, true, false, MIX_MAX_VOLUME / 4},
      {"pause", [](AudioSource& s) { s.Pause(); }, false, true, MIX_MAX_VOLUME},
      {"pause and resume",
       [](AudioSource& s) {
         s.Pause();
         s.UnPause();
       },
       true, false, MIX_MAX_VOLUME},
      {"stop", [](AudioSource& s) { s.Stop(); }, false, false, -1},
      {"disable", [](AudioSource& s) { s.SetEnabled(false); }, false, false, -1},
      {"another clip", [](AudioSource& s) { s.SetClip(nullptr); }, false, false, -1},
  };
  int n = 0;
  for (const WhileWaiting& c : cases) {
    SCOPED_TRACE(c.what);
    auto clip = system_->AddClip("music" + std::to_string(n++), Music());
    AudioSource source(*system_);
    source.SetClip(clip);
    source.Play();
    // Waiting reads as playing: the game's logic (a menu loop that runs on from screen
    // to screen) does not depend on when the samples arrive.
    EXPECT_TRUE(source.IsPlaying());
    const int held = source.Channel();
    ASSERT_GE(held, 0);
    EXPECT_EQ(Mix_Playing(held), 0) << "silent until the clip is ready";
    c.act(source);
    system_->FinishSynthesis();
    EXPECT_EQ(source.IsPlaying(), c.playing);
    EXPECT_EQ(source.IsPaused(), c.paused);
    const int ch = source.Channel();
    if (c.mixVolume < 0) {
      EXPECT_EQ(ch, -1);
      EXPECT_EQ(Mix_Playing(held), 0);
    } else {
      ASSERT_EQ(ch, held);
      EXPECT_EQ(Mix_Playing(ch), 1);
      EXPECT_EQ(Mix_Paused(ch), c.paused ? 1 : 0);
      EXPECT_EQ(Mix_Volume(ch, -1), c.mixVolume);
    }
    source.Stop();
  }
}

TEST_P(BackgroundSynthesisTest, AHeldChannelIsNotGivenToAnotherSound) {
  auto music = system_->AddClip("music", Music());
  auto effect = system_->AddClip("effect", Effect());
  system_->FinishSynthesis();  // the effect ready, the next clip not
  auto later = system_->AddClip("later", Music());
  AudioSource waiting(*system_), other(*system_);
  waiting.SetClip(later);
  other.SetClip(effect);
  waiting.Play();
  other.Play();
  EXPECT_NE(other.Channel(), waiting.Channel());
  EXPECT_TRUE(waiting.IsPlaying());
  EXPECT_TRUE(other.IsPlaying());
}

TEST_P(BackgroundSynthesisTest, ShuttingDownWithClipsOnTheWayStopsCleanly) {
  std::vector<std::shared_ptr<AudioClip>> clips;
  for (int i = 0; i < 4; ++i) clips.push_back(system_->AddClip("music" + std::to_string(i), Music()));
  AudioSource source(*system_);
  source.SetClip(clips.back());
  source.Play();
  system_->Update();  // the worker begins, and is busy when the system goes
  system_.reset();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(source.Channel(), -1);
  source.Play();
  source.Pause();
  source.Stop();
  EXPECT_FALSE(clips.back()->Ready());
}

INSTANTIATE_TEST_SUITE_P(Audio, BackgroundSynthesisTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "OnTheWorker" : "OnTheMainThread";
                         });

}  // namespace
}  // namespace platform
