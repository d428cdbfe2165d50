#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/platform/audio/audio_test_util.h"

namespace platform {
namespace {

using audio_test::Left;
using audio_test::OneTrack;
using audio_test::Peak;
using audio_test::Plain;
using audio_test::ZeroCrossingHz;

TEST(NoteNameTest, NamesMapToMidiKeys) {
  const std::pair<const char*, int> kCases[] = {{"C4", 60}, {"A4", 69},  {"F#5", 78}, {"Bb3", 58},
                                                {"C0", 12}, {"B9", 131}, {"Cb4", 59}};
  for (const auto& [name, key] : kCases) {
    EXPECT_EQ(ParseNoteName(name), key) << name;
  }
  for (const char* bad : {"", "C", "H4", "c4", "C#", "C10", "C4#", "#4", "Cx4", "r", "C-1"}) {
    EXPECT_FALSE(ParseNoteName(bad).has_value()) << bad;
  }
  EXPECT_DOUBLE_EQ(KeyFrequency(69), 440.0);
  EXPECT_NEAR(KeyFrequency(60), 261.626, 0.001);
}

struct PitchCase {
  Waveform wave;
  int key;
};

class PitchTest : public ::testing::TestWithParam<PitchCase> {};

// Every waveform sounds at its note's frequency (measured on the held part of the note).
TEST_P(PitchTest, HeldNoteHasItsFrequency) {
  const PitchCase c = GetParam();
  const auto pcm = RenderScore(OneTrack(Plain(c.wave), {c.key}, 1.0, 60.0));
  const double expected = KeyFrequency(c.key);
  EXPECT_NEAR(ZeroCrossingHz(Left(pcm, 0.1, 0.9)), expected, expected * 0.005 + 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Waves, PitchTest,
    ::testing::Values(PitchCase{Waveform::Sine, 69}, PitchCase{Waveform::Sine, 60},
                      PitchCase{Waveform::Sine, 93}, PitchCase{Waveform::Square, 69},
                      PitchCase{Waveform::Triangle, 57}, PitchCase{Waveform::Saw, 64}));

TEST(SynthTest, OneBeatLastsItsTempoAndEndsInSilence) {
  Instrument in = Plain(Waveform::Square);
  in.release = 0.2;
  const auto pcm = RenderScore(OneTrack(in, {69}, 1.0, 120.0));
  // 0.5 s held at 120 bpm, then the release.
  EXPECT_NEAR(pcm.size() / 2.0 / kSynthSampleRate, 0.7, 0.001);
  EXPECT_NEAR(ScoreSeconds(OneTrack(in, {69}, 1.0, 120.0)), 0.7, 1e-9);
  // Halfway through the release the note is still sounding; the last millisecond is silent.
  EXPECT_GT(Peak(Left(pcm, 0.58, 0.62)), 3000);
  EXPECT_LT(Peak(Left(pcm, 0.699, 0.7)), 200);
  EXPECT_LE(std::abs(pcm[pcm.size() - 2]), 3);
}

TEST(SynthTest, RestsAreSilent) {
  const auto pcm = RenderScore(OneTrack(Plain(Waveform::Saw), {69, -1, 69}, 1.0, 60.0));
  // The first note's 10 ms release ends well before 1.05 s; the next note starts at 2 s.
  EXPECT_EQ(Peak(Left(pcm, 1.05, 1.999)), 0);
  EXPECT_GT(Peak(Left(pcm, 2.1, 2.9)), 10000);
}

TEST(SynthTest, SlideMovesThePitchBySemitones) {
  Instrument in = Plain();
  in.slide = 12.0;  // an octave up over the held note: a "boing"
  const auto pcm = RenderScore(OneTrack(in, {57}, 1.0, 60.0));
  EXPECT_NEAR(ZeroCrossingHz(Left(pcm, 0.0, 0.1)), 220.0 * std::exp2(0.05), 12.0);
  EXPECT_NEAR(ZeroCrossingHz(Left(pcm, 0.9, 1.0)), 220.0 * std::exp2(0.95), 20.0);
}

// A loop lasts exactly its notes; what rings past the end wraps onto the start.
TEST(SynthTest, LoopHasExactLengthAndWrapsItsTail) {
  Instrument in = Plain();
  in.release = 0.3;
  const Score score = OneTrack(in, {-1, 69}, 1.0, 120.0, /*loop=*/true);
  const auto pcm = RenderScore(score);
  EXPECT_EQ(pcm.size(), static_cast<size_t>(kSynthSampleRate) * 2);  // two beats = 1 s, stereo
  // The loop starts with a rest, so anything heard there is the wrapped release.
  EXPECT_GT(Peak(Left(pcm, 0.0, 0.1)), 3000);
  EXPECT_EQ(Peak(Left(pcm, 0.31, 0.49)), 0);
}

// A loop's echo is its steady state: the second repeat of a note late in the loop is heard
// near the start, as it would be from the lap before.
TEST(SynthTest, LoopEchoComesRoundOntoTheStart) {
  Score score = OneTrack(Plain(), {-1, 69, -1}, 1.0, 60.0, /*loop=*/true);
  score.tracks[0].notes[1].beats = 0.25;
  score.tracks[0].notes[2].beats = 0.75;  // loop: rest 1 s, note 0.25 s, rest 0.75 s
  score.tracks[0].echo = {0.75, 0.5, 0.5};
  const auto pcm = RenderScore(score);
  ASSERT_EQ(pcm.size(), static_cast<size_t>(2 * kSynthSampleRate) * 2);
  const int dry = Peak(Left(pcm, 1.0, 1.25));
  EXPECT_NEAR(Peak(Left(pcm, 1.75, 2.0)), dry * 0.5, dry * 0.03);   // first repeat
  EXPECT_NEAR(Peak(Left(pcm, 0.5, 0.75)), dry * 0.25, dry * 0.03);  // second, wrapped
  EXPECT_EQ(Peak(Left(pcm, 0.05, 0.45)), 0);
}

TEST(SynthTest, EchoRepeatsTheNoteLater) {
  Score score = OneTrack(Plain(), {69, -1}, 0.25, 60.0);
  score.tracks[0].echo = {1.0, 0.0, 0.5};
  const auto pcm = RenderScore(score);
  const int dry = Peak(Left(pcm, 0.0, 0.25));
  EXPECT_EQ(Peak(Left(pcm, 0.3, 0.99)), 0);
  EXPECT_NEAR(Peak(Left(pcm, 1.0, 1.25)), dry * 0.5, dry * 0.02);
}

// Mixing never clips: a loud mix is scaled down as a whole, a quiet one is left alone.
TEST(SynthTest, MixNeverClipsAndQuietMixesKeepTheirLevel) {
  Score loud;
  loud.tempo = 120;
  for (int t = 0; t < 8; ++t) {
    Track track;
    track.instrument = Plain(Waveform::Square, 1.0);
    track.notes.push_back({{48 + t, 55 + t, 60 + t}, 2.0, 1.0});
    loud.tracks.push_back(track);
  }
  const auto pcm = RenderScore(loud);
  const int ceiling = static_cast<int>(kPeakCeiling * 32767) + 1;
  EXPECT_LE(Peak(pcm), ceiling);
  EXPECT_GT(Peak(pcm), ceiling - 50);  // scaled to the ceiling, not crushed

  const auto quiet = RenderScore(OneTrack(Plain(Waveform::Square, 0.25), {69}));
  EXPECT_NEAR(Peak(quiet), 0.25 * 32767, 0.02 * 32767);
}

TEST(SynthTest, PanVelocityAndMasterVolumeScaleTheSides) {
  Instrument in = Plain(Waveform::Square, 0.8);
  in.pan = -1.0;
  Score score = OneTrack(in, {69}, 1.0, 60.0);
  score.volume = 0.5;
  score.tracks[0].notes[0].velocity = 0.5;
  const auto pcm = RenderScore(score);
  int left = 0;
  int right = 0;
  for (size_t i = 0; i < pcm.size(); i += 2) {
    left = std::max(left, std::abs(static_cast<int>(pcm[i])));
    right = std::max(right, std::abs(static_cast<int>(pcm[i + 1])));
  }
  EXPECT_NEAR(left, 0.8 * 0.5 * 0.5 * 32767, 0.02 * 32767);
  EXPECT_EQ(right, 0);
}

TEST(SynthTest, NoiseIsDeterministic) {
  Instrument in = Plain(Waveform::Noise);
  in.lowpass = 3000;
  const Score score = OneTrack(in, {84, 72, 84}, 0.25);
  const auto a = RenderScore(score);
  EXPECT_EQ(a, RenderScore(score));
  EXPECT_GT(audio_test::Rms(a), 1000);
}

// Scores built in code skip the file checks; nonsense values are clamped, never undefined.
TEST(SynthTest, NonsenseValuesFromCodeAreClamped) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Instrument in = Plain(Waveform::Square, nan);
  in.attack = -1.0;
  in.pan = 5.0;
  in.lowpass = nan;
  Score score = OneTrack(in, {69, 200, -5}, 0.01, 120.0);
  score.volume = 7.0;
  score.tracks[0].notes[1].velocity = nan;
  score.tracks[0].notes[2].beats = -3.0;
  score.tracks[0].echo = {nan, 2.0, nan};
  EXPECT_FALSE(RenderScore(score).empty());
  score.tempo = nan;  // the slowest tempo: 0.01 beat lasts 0.6 s
  EXPECT_NEAR(ScoreSeconds(score), 1.2, 0.02);
  EXPECT_LE(audio_test::Peak(RenderScore(score)), static_cast<int>(kPeakCeiling * 32767) + 1);
}

// A cutoff far below hearing is valid in a file (above 0); 1e-30 Hz rounded the filter's
// coefficient to 0 and made NaN samples, converted to 16 bits undefined. Every cutoff
// below the lowest renders as the lowest, which is heard.
TEST(SynthTest, ACutoffFarBelowHearingRendersAsTheLowestCutoff) {
  auto render = [](double lowpass) {
    Instrument in = Plain(Waveform::Square, 0.8);
    in.lowpass = lowpass;
    return RenderScore(OneTrack(in, {45}, 1.0, 120.0));
  };
  const std::vector<int16_t> lowest = render(kMinLowpassHz);
  EXPECT_GT(Peak(lowest), 100);
  for (const double lowpass : {1e-30, 1e-10, 1e-3, 5.0}) {
    EXPECT_EQ(render(lowpass), lowest) << lowpass;
  }
}

TEST(SynthTest, OverlongScoreIsCutAtTheLimit) {
  const Score score = OneTrack(Plain(), {69}, 100.0, 60.0);
  EXPECT_EQ(RenderScore(score).size(), static_cast<size_t>(kMaxClipSeconds * kSynthSampleRate) * 2);
}

}  // namespace
}  // namespace platform
