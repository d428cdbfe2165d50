// The shipped clips in assets/audio: each loads, has the shape its use needs, and the
// levels are balanced so that music sits under the effects without the mix clipping.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/clip_file.h"
#include "platform/audio/synth.h"
#include "tests/platform/audio/audio_test_util.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

enum class Kind { Music, Effect, Jingle };

struct ShippedClip {
  const char* name;
  Kind kind;
};

// Music per level theme, named after the theme, and the menus'; the effects the game
// plays; the longer cues (a death, a lift's take-off, the shield, the bonus fanfare).
constexpr ShippedClip kClips[] = {
    {"music_game", Kind::Music},
    {"music_gamemilitary", Kind::Music},
    {"music_heaven", Kind::Music},
    {"music_hell", Kind::Music},
    {"music_halloween", Kind::Music},
    {"music_hospital", Kind::Music},
    {"music_sky", Kind::Music},
    {"music_menu", Kind::Music},
    {"jump1", Kind::Effect},
    {"jump2", Kind::Effect},
    {"jump3", Kind::Effect},
    {"coin", Kind::Effect},
    {"spring", Kind::Effect},
    {"big_spring", Kind::Effect},
    {"click", Kind::Effect},
    {"shot", Kind::Effect},
    {"hit", Kind::Effect},
    {"bonus_tick", Kind::Effect},
    {"jingle", Kind::Jingle},
    {"death", Kind::Jingle},
    {"lift", Kind::Jingle},
    {"shield", Kind::Jingle},
    {"bonus_win", Kind::Jingle},
};

struct Rendered {
  Score score;
  std::vector<int16_t> pcm;
};

Rendered Load(const char* name) {
  std::string error;
  const auto score = LoadClipFile(std::string(NC_TEST_ASSETS) + "/audio/" + name + ".json", &error);
  EXPECT_TRUE(score) << error;
  if (!score) return {};
  return {*score, RenderScore(*score)};
}

double TrackBeats(const Track& t) {
  double beats = 0;
  for (const Note& n : t.notes) beats += n.beats;
  return beats * t.repeat;
}

double PeakOf(const std::vector<int16_t>& pcm) {
  return audio_test::Peak(pcm) / 32767.0;
}

class ShippedClipTest : public ::testing::TestWithParam<ShippedClip> {};

TEST_P(ShippedClipTest, LoadsWithTheShapeOfItsUse) {
  const ShippedClip c = GetParam();
  const Rendered r = Load(c.name);
  ASSERT_FALSE(r.pcm.empty());
  const double seconds = ScoreSeconds(r.score);
  EXPECT_LT(PeakOf(r.pcm), kPeakCeiling + 1e-4);
  switch (c.kind) {
    case Kind::Music: {
      EXPECT_TRUE(r.score.loop);
      // Half a minute at least before it repeats, so a run does not hear it turn round
      // every few jumps; at most a minute, to keep its rendering short.
      EXPECT_GE(seconds, 30.0);
      EXPECT_LE(seconds, 60.0);
      {
        // The turn from the last frame to the first is no larger a step than the clip
        // takes anywhere between neighbours: no click at the loop point.
        const size_t n = r.pcm.size();
        int largest = 0;
        for (size_t i = 2; i < n; ++i)
          largest = std::max(largest, std::abs(r.pcm[i] - r.pcm[i - 2]));
        EXPECT_LE(std::abs(r.pcm[0] - r.pcm[n - 2]), largest) << "left";
        EXPECT_LE(std::abs(r.pcm[1] - r.pcm[n - 1]), largest) << "right";
      }
      // A track shorter than the loop would leave a hole at every turn.
      for (size_t t = 0; t < r.score.tracks.size(); ++t) {
        EXPECT_DOUBLE_EQ(TrackBeats(r.score.tracks[t]), TrackBeats(r.score.tracks[0]))
            << "track " << t;
      }
      EXPECT_GT(audio_test::Rms(r.pcm) / 32767.0, 0.03) << "audible all through";
      break;
    }
    case Kind::Effect:
      EXPECT_FALSE(r.score.loop);
      EXPECT_LE(seconds, 1.5) << "effects are short";
      break;
    case Kind::Jingle:
      EXPECT_FALSE(r.score.loop);
      EXPECT_LE(seconds, 5.0);
      break;
  }
  if (!r.score.loop) {
    EXPECT_LE(std::abs(r.pcm[r.pcm.size() - 2]), 8) << "a one-shot ends in silence";
  }
}

INSTANTIATE_TEST_SUITE_P(Assets, ShippedClipTest, ::testing::ValuesIn(kClips),
                         [](const ::testing::TestParamInfo<ShippedClip>& info) {
                           return std::string(info.param.name);
                         });

TEST(ShippedClipsTest, MusicSitsUnderTheEffectsWithoutClippingTheMix) {
  double loudestMusic = 0;
  double quietestEffect = 1;
  double loudestEffect = 0;
  for (const ShippedClip& c : kClips) {
    const double peak = PeakOf(Load(c.name).pcm);
    if (c.kind == Kind::Music) {
      loudestMusic = std::max(loudestMusic, peak);
    } else if (c.kind == Kind::Effect) {
      quietestEffect = std::min(quietestEffect, peak);
      loudestEffect = std::max(loudestEffect, peak);
    }
  }
  EXPECT_LT(loudestMusic, quietestEffect);
  EXPECT_LT(loudestMusic + loudestEffect, 1.0) << "music at full volume plus one effect";
}

TEST(ShippedClipsTest, EveryClipFileLoads) {
  for (const auto& entry : fs::directory_iterator(fs::path(NC_TEST_ASSETS) / "audio")) {
    if (entry.path().extension() != ".json") continue;
    std::string error;
    EXPECT_TRUE(LoadClipFile(entry.path().string(), &error)) << error;
  }
}

}  // namespace
}  // namespace platform
