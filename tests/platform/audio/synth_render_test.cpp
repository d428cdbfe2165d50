// What the synthesiser must keep whatever shortcuts it takes to render fast: a chord sounds
// as its keys played apart (they share an envelope and filter), a loop as its notes played
// once and folded onto its length (tails come round after the loop is through), a track's
// vibrato and low-pass as written.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/audio/synth.h"
#include "tests/platform/audio/audio_test_util.h"

namespace platform {
namespace {

using audio_test::Left;
using audio_test::OneTrack;
using audio_test::Peak;
using audio_test::Plain;
using audio_test::ZeroCrossingHz;

struct VoiceCase {
  const char* name;
  Instrument instrument;
};

Instrument With(Waveform wave, double lowpass, double vibratoDepth, double slide) {
  Instrument in = Plain(wave, 0.08);
  in.attack = 0.02;
  in.decay = 0.1;
  in.sustain = 0.6;
  in.release = 0.3;
  in.lowpass = lowpass;
  in.vibratoRate = 5.0;
  in.vibratoDepth = vibratoDepth;
  in.slide = slide;
  return in;
}

std::vector<VoiceCase> Voices() {
  return {{"sine", With(Waveform::Sine, 0, 0, 0)},
          {"triangle_vibrato", With(Waveform::Triangle, 0, 0.3, 0)},
          {"square_lowpass_vibrato", With(Waveform::Square, 900, 0.2, 0)},
          {"saw_lowpass", With(Waveform::Saw, 1500, 0, 0)},
          {"saw_slide", With(Waveform::Saw, 0, 0, -7)}};
}

int MaxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

// A chord of more keys than one voice takes sounds as the same keys on tracks of their own.
TEST(SynthRenderTest, ChordSoundsAsItsKeysPlayedApart) {
  const std::vector<int> keys = {45, 52, 57, 61, 64, 69};
  for (const VoiceCase& c : Voices()) {
    Score chord = OneTrack(c.instrument, {-1}, 2.0, 120.0);
    chord.tracks[0].notes[0].keys = keys;
    Score apart;
    apart.tempo = 120.0;
    for (const int key : keys) apart.tracks.push_back(OneTrack(c.instrument, {key}, 2.0).tracks[0]);
    const auto together = RenderScore(chord);
    const auto separate = RenderScore(apart);
    ASSERT_EQ(together.size(), separate.size()) << c.name;
    EXPECT_GT(Peak(together), 3000) << c.name;
    EXPECT_LE(MaxDifference(together, separate), 2) << c.name;
  }
}

// A loop shorter than its notes' release: the tail comes round more than once, so every
// frame of the loop is the sum of the one-shot's frames a whole number of loops apart.
TEST(SynthRenderTest, LoopIsItsOneShotFoldedOntoItsLength) {
  std::vector<VoiceCase> cases = Voices();
  cases.push_back({"noise_lowpass", With(Waveform::Noise, 3000, 0, 0)});
  for (VoiceCase& c : cases) {
    c.instrument.release = 0.6;
    // 240 bpm: a loop of 0.25 s whose note rings on for 0.725 s.
    Score loop = OneTrack(c.instrument, {69, -1}, 0.5, 240.0, /*loop=*/true);
    loop.tracks[0].notes[0].keys = {57, 64, 69};
    Score once = loop;
    once.loop = false;
    const auto looped = RenderScore(loop);
    const auto played = RenderScore(once);
    const size_t frames = looped.size() / 2;
    ASSERT_EQ(frames, static_cast<size_t>(kSynthSampleRate / 4)) << c.name;
    ASSERT_GT(played.size() / 2, 2 * frames) << c.name;
    int worst = 0;
    for (size_t i = 0; i < frames; ++i) {
      int sum = 0;
      for (size_t at = i; at < played.size() / 2; at += frames) sum += played[2 * at];
      worst = std::max(worst, std::abs(sum - looped[2 * i]));
    }
    EXPECT_GT(Peak(looped), 1000) << c.name;
    // Each one-shot frame is truncated on its own: up to a step per lap.
    EXPECT_LE(worst, 4) << c.name;
  }
}

// In a loop with echo, a release that runs past the end is heard from the start, and so
// is its echo: the echo line takes it in where it comes round.
TEST(SynthRenderTest, LoopEchoRepeatsTheTailThatCameRound) {
  Instrument in = Plain(Waveform::Sine, 0.5);
  in.release = 0.6;
  // 3 s loop: the note holds for [2.5, 3) s, its release comes round onto [0, 0.6) s.
  Score score = OneTrack(in, {-1, 69}, 0.5, 60.0, /*loop=*/true);
  score.tracks[0].notes[0].beats = 2.5;
  score.tracks[0].echo = {1.2, 0.0, 0.5};
  const auto pcm = RenderScore(score);
  ASSERT_EQ(pcm.size(), static_cast<size_t>(3 * kSynthSampleRate) * 2);
  const int release = Peak(Left(pcm, 0.0, 0.1));
  EXPECT_GT(release, 10000);
  // The release's echo, 1.2 s on, at half its level.
  EXPECT_NEAR(Peak(Left(pcm, 1.2, 1.3)), release * 0.5, release * 0.05);
  EXPECT_EQ(Peak(Left(pcm, 1.85, 2.45)), 0);
}

// Vibrato swings the pitch by its depth in semitones either way, at its rate.
TEST(SynthRenderTest, VibratoSwingsThePitchByItsDepth) {
  Instrument in = Plain();
  in.vibratoRate = 2.0;
  in.vibratoDepth = 1.0;
  const auto pcm = RenderScore(OneTrack(in, {69}, 1.0, 60.0));
  // Highest a quarter of a swing in, lowest at three quarters.
  EXPECT_GT(ZeroCrossingHz(Left(pcm, 0.095, 0.155)), 440.0 * std::exp2(0.8 / 12));
  EXPECT_LT(ZeroCrossingHz(Left(pcm, 0.345, 0.405)), 440.0 * std::exp2(-0.8 / 12));
  EXPECT_NEAR(ZeroCrossingHz(Left(pcm, 0.2, 0.3)), 440.0, 440.0 * 0.02);
}

// The low-pass is the one-pole y[i] = a y[i-1] + c x[i] at its cutoff: on the held part of
// a note (where the envelope is flat) the filtered wave is the plain one put through it.
TEST(SynthRenderTest, LowpassIsOnePoleAtItsCutoff) {
  for (const Waveform wave : {Waveform::Square, Waveform::Saw}) {
    for (const std::vector<int>& keys : std::vector<std::vector<int>>{{45}, {45, 52, 69}}) {
      Instrument plain = Plain(wave, 0.2);
      Instrument filtered = plain;
      filtered.lowpass = 1200.0;
      Score score = OneTrack(plain, {-1}, 1.0, 60.0);
      score.tracks[0].notes[0].keys = keys;
      const auto dry = RenderScore(score);
      score.tracks[0].instrument = filtered;
      const auto wet = RenderScore(score);
      const double c = 1.0 - std::exp(-2.0 * 3.141592653589793 * 1200.0 / kSynthSampleRate);
      double y = 0.0;
      int worst = 0;
      for (size_t i = 0; i < static_cast<size_t>(0.9 * kSynthSampleRate); ++i) {
        y = (1.0 - c) * y + c * dry[2 * i];
        if (i > kSynthSampleRate / 10)
          worst = std::max(worst, std::abs(wet[2 * i] - static_cast<int>(y)));
      }
      EXPECT_GT(Peak(wet), 2000);
      EXPECT_LE(worst, 3) << "wave " << static_cast<int>(wave) << ", keys " << keys.size();
    }
  }
}

}  // namespace
}  // namespace platform
