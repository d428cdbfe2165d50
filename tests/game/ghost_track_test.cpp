// The ghost track's bytes: what is written reads back (to the kept grain), a three-minute
// climb stays a few kilobytes, and damaged, cut or foreign bytes are refused whole with
// the fault named.

#include "ghost/ghost_track.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "ghost/ghost_source.h"

namespace {

using ::testing::HasSubstr;

// A climb as the recorder keeps it: a sample every 0.1 s, hops of about a unit and a
// half, a drift to the side with a wrap across the screen now and then.
GhostTrack Climb(float seconds) {
  GhostTrack track;
  track.theme = "Hospital";
  track.granny = "GrannyNurse";
  track.score = 412;
  track.height = 41.27f;
  float x = 0;
  for (int i = 0; i * 0.1f <= seconds; ++i) {
    const float t = static_cast<float>(i) / 10.0f;
    x += 0.15f * std::sin(t * 0.7f);
    if (x > 2.8f) x -= 5.6f;
    const float hop = std::fmod(t, 0.9f);
    const float y = 2.3f * t + 6.0f * hop * (0.9f - hop);
    track.samples.push_back({t, x, y});
  }
  return track;
}

// The values on the kept grain (milliseconds, hundredths of a unit), as decoding gives them.
GhostTrack OnGrain(GhostTrack track) {
  for (GhostSample& s : track.samples) {
    s.t = static_cast<float>(std::llround(double{s.t} * 1000) / 1000.0);
    s.x = static_cast<float>(std::llround(double{s.x} * 100) / 100.0);
    s.y = static_cast<float>(std::llround(double{s.y} * 100) / 100.0);
  }
  return track;
}

TEST(GhostTrack, ReadsBackWhatWasWrittenToItsGrainAndStaysSmall) {
  const GhostTrack climb = Climb(180);
  const std::string bytes = EncodeGhostTrack(climb);
  std::string error;
  const auto back = DecodeGhostTrack(bytes, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, OnGrain(climb));
  // On its grain a track is kept exactly: encoding it again gives the same bytes.
  EXPECT_EQ(EncodeGhostTrack(*back), bytes);
  // A three-minute climb: 1801 samples in a few kilobytes.
  EXPECT_LT(bytes.size(), 6000u) << bytes.size();

  // A track without samples is a track (a run that ended at once).
  GhostTrack empty;
  empty.theme = "Sky";
  empty.granny = "Default";
  const auto none = DecodeGhostTrack(EncodeGhostTrack(empty), &error);
  ASSERT_TRUE(none) << error;
  EXPECT_EQ(*none, empty);
}

TEST(GhostTrack, LeavesOutSamplesThatDoNotRiseOrAreNotFinite) {
  GhostTrack track = Climb(0.3f);  // 0, 0.1, 0.2, 0.3
  track.samples.insert(track.samples.begin() + 2, {0.1002f, 9, 9});  // rounds onto 0.100
  track.samples.insert(track.samples.begin() + 1, {0.05f, NAN, 1});
  track.samples.push_back({0.2f, 1, 1});  // goes back in time
  track.samples.push_back({INFINITY, 1, 1});
  track.height = NAN;
  std::string error;
  const auto back = DecodeGhostTrack(EncodeGhostTrack(track), &error);
  ASSERT_TRUE(back) << error;
  GhostTrack expected = OnGrain(Climb(0.3f));
  expected.height = 0;
  EXPECT_EQ(*back, expected);
}

TEST(GhostTrack, RefusesEveryFlippedBitAndEveryCut) {
  const std::string bytes = EncodeGhostTrack(Climb(4));
  std::string error;
  for (size_t i = 0; i < bytes.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string damaged = bytes;
      damaged[i] = static_cast<char>(damaged[i] ^ (1 << bit));
      EXPECT_FALSE(DecodeGhostTrack(damaged, &error)) << "byte " << i << " bit " << bit;
    }
  }
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(DecodeGhostTrack(std::string_view(bytes).substr(0, n), &error)) << n;
  EXPECT_FALSE(DecodeGhostTrack(bytes + '\0', &error));
}

// Bytes made as the encoder makes them, but saying what no track says: the checks behind
// the checksum refuse them with the fault named.
std::string Framed(uint8_t format, const std::string& payload) {
  std::string out = "NCGHOST";
  out.push_back(static_cast<char>(format));
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  };
  u32(static_cast<uint32_t>(payload.size()));
  uint32_t c = 0xFFFFFFFFu;  // CRC-32 (IEEE), bit by bit
  for (unsigned char b : payload) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  u32(c ^ 0xFFFFFFFFu);
  return out + payload;
}

std::string Payload(std::string theme, std::string granny, int32_t score, float height,
                    uint32_t count, std::string samples) {
  std::string p;
  p.push_back(static_cast<char>(theme.size()));
  p += theme;
  p.push_back(static_cast<char>(granny.size()));
  p += granny;
  auto u32 = [&p](uint32_t v) {
    for (int i = 0; i < 4; ++i) p.push_back(static_cast<char>(v >> (8 * i)));
  };
  u32(static_cast<uint32_t>(score));
  u32(std::bit_cast<uint32_t>(height));
  u32(count);
  return p + samples;
}

TEST(GhostTrack, RefusesForeignBytesAndImpossibleTracksNamingTheFault) {
  const std::string good = EncodeGhostTrack(Climb(1));
  ASSERT_TRUE(DecodeGhostTrack(Framed(1, good.substr(16)), nullptr)) << "the fixture frames as the encoder";
  // One sample at t = 0.1 s, (0, 0): zigzag varints 200, 0, 0.
  const std::string oneSample = std::string("\xC8\x01\x00\x00", 4);
  const struct {
    const char* what;
    std::string bytes;
    const char* fault;
  } cases[] = {
      {"empty", "", "not a ghost track"},
      {"a replay record", "NCREPLAY\x01\x00\x00\x00", "not a ghost track"},
      {"text", "{\"theme\": \"Sky\"}", "not a ghost track"},
      {"a header alone", "NCGHOST\x01", "cut short"},
      {"a later format", Framed(2, good.substr(16)), "format 2"},
      {"another checksum", good.substr(0, 12) + std::string(4, '\0') + good.substr(16), "checksum"},
      {"an unknown theme", Framed(1, Payload("Moon", "Default", 1, 1, 1, oneSample)), "theme \"Moon\""},
      {"the bonus screen as theme", Framed(1, Payload("PreGameBonuses", "Default", 1, 1, 1, oneSample)), "theme"},
      {"an unknown granny", Framed(1, Payload("Sky", "Grandpa", 1, 1, 1, oneSample)), "granny \"Grandpa\""},
      {"a control byte in a name", Framed(1, Payload("Sk\x1b", "Default", 1, 1, 1, oneSample)), "theme \"?\""},
      {"a negative score", Framed(1, Payload("Sky", "Default", -3, 1, 1, oneSample)), "negative score"},
      {"a height not a number", Framed(1, Payload("Sky", "Default", 1, NAN, 1, oneSample)), "height"},
      {"more samples than bytes", Framed(1, Payload("Sky", "Default", 1, 1, 1000, oneSample)), "sample count"},
      {"fewer samples than bytes", Framed(1, Payload("Sky", "Default", 1, 1, 0, oneSample)), "after the last sample"},
      {"time standing still", Framed(1, Payload("Sky", "Default", 1, 1, 2, oneSample + std::string("\x8F\x03\x00\x00", 4))), "does not come after"},
      {"a position far out", Framed(1, Payload("Sky", "Default", 1, 1, 1, std::string("\xC8\x01\xFF\xFF\xFF\xFF\x0F\x00", 8))), "out of range"},
      {"an endless varint", Framed(1, Payload("Sky", "Default", 1, 1, 1, std::string("\xC8\x01\xFF\xFF\xFF\xFF\xFF\x01\x00", 9))), "damaged"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeGhostTrack(c.bytes, &error)) << c.what;
    EXPECT_THAT(error, HasSubstr(c.fault)) << c.what;
  }
}

TEST(GhostTrack, PositionFollowsTheSamplesJumpsTheWrapAndStopsAtTheEnds) {
  GhostTrack track;
  EXPECT_FALSE(GhostPositionAt(track, 1, nullptr, nullptr));
  // The last step is the wrap across the view: taken at once, not slid.
  track.samples = {{0.5f, 1, 2}, {1.0f, 2, 6}, {2.0f, 0.5f, 6}, {2.1f, 2.3f, 7}, {2.2f, -2.7f, 7.5f}};
  const struct {
    float t, x, y;
  } cases[] = {{0, 1, 2},       {0.5f, 1, 2},       {0.75f, 1.5f, 4},   {1.0f, 2, 6},
               {1.5f, 1.25f, 6}, {2.05f, 1.4f, 6.5f}, {2.15f, 2.3f, 7},   {2.2f, -2.7f, 7.5f},
               {9, -2.7f, 7.5f}};
  for (const auto& c : cases) {
    float x = 0, y = 0;
    ASSERT_TRUE(GhostPositionAt(track, c.t, &x, &y));
    EXPECT_FLOAT_EQ(x, c.x) << c.t;
    EXPECT_FLOAT_EQ(y, c.y) << c.t;
  }
}

TEST(GhostSource, AChallengeTrackIsKeptUntilSetAgain) {
  EXPECT_FALSE(Ghost::ChallengeTrack());
  Ghost::SetChallengeTrack(Climb(1));
  ASSERT_TRUE(Ghost::ChallengeTrack());
  EXPECT_EQ(Ghost::ChallengeTrack()->score, 412);
  Ghost::SetChallengeTrack(std::nullopt);
  EXPECT_FALSE(Ghost::ChallengeTrack());
}

}  // namespace
