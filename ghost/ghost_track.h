#pragma once
// The path of one run: where the granny was, sampled in game time from the run's start,
// and the bytes it is kept as (a ghost file, or a part of a shared challenge).
//
// The bytes: "NCGHOST" and a format byte, the payload's length (u32), a CRC-32 of the
// payload (u32), then the payload: the theme and the granny (a length byte and the name),
// the score (i32), the height (f32 bits), the sample count (u32) and the samples, each
// field of a sample a zigzag varint of its second difference (time in milliseconds,
// position in hundredths of a unit), so a steady climb costs about three bytes a sample.
// All numbers are little-endian.
//
// Encoding rounds a sample's time to the millisecond and its position to 0.01 units; a
// sample whose rounded time does not rise past the last kept one is left out, and so is
// one that is not finite. Decoding checks everything (the name, the format, the length,
// the checksum, the names, every count and value, nothing after the samples) and refuses
// damaged or foreign bytes whole with a message saying which check failed: a track is
// never half-shown.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct GhostSample {
  float t;  // seconds of game time since the run's start
  float x;
  float y;
  bool operator==(const GhostSample&) const = default;
};

struct GhostTrack {
  static constexpr uint8_t kFormat = 1;
  std::string theme;   // the theme it was climbed in (a SceneName's name)
  int32_t score = 0;   // the run's score
  float height = 0;    // the best height reached
  std::string granny;  // the granny's PlayerTypeId name (drawn with her art)
  std::vector<GhostSample> samples;  // t rising
  bool operator==(const GhostTrack&) const = default;
};

// Compact, versioned, checked bytes of `track` (see above for what is rounded).
std::string EncodeGhostTrack(const GhostTrack& track);

// The track in `bytes`, or nullopt with `error` (when given) saying what is wrong.
std::optional<GhostTrack> DecodeGhostTrack(std::string_view bytes, std::string* error);

// Where the ghost is at `t` seconds of game time: between the two samples around it
// (linearly), the first sample before the track starts, the last after it ends. Between
// two samples 2 units or more apart across (the wrap from one side of the view to the
// other) she stays at the first until the second's time: she never slides across the view.
// False for a track without samples.
bool GhostPositionAt(const GhostTrack& track, float t, float* x, float* y);
