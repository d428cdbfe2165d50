#include "ghost/ghost_track.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/game_types.h"
#include "platform/crc32.h"

namespace {

constexpr char kMagic[7] = {'N', 'C', 'G', 'H', 'O', 'S', 'T'};
constexpr size_t kHeaderSize = sizeof(kMagic) + 1 + 4 + 4;
constexpr size_t kMaxName = 32;
// An hour and a half of samples at ten a second is far below this; a count beyond it is
// damage, and it bounds what a decoder allocates.
constexpr uint32_t kMaxSamples = 1u << 20;
// Kept values: times in milliseconds below about 24 days, positions within a million
// units, so no sum of a decoder overflows and every value fits a float's steps.
constexpr int64_t kMaxMillis = int64_t{1} << 31;
constexpr int64_t kMaxCentis = 100'000'000;
// No hop moves her this far across in a tenth of a second; the wrap does.
constexpr float kWrapStep = 2.0f;

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutVarint(std::string& out, int64_t v) {
  uint64_t z = (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
  while (z >= 0x80) {
    out.push_back(static_cast<char>((z & 0x7F) | 0x80));
    z >>= 7;
  }
  out.push_back(static_cast<char>(z));
}

void PutName(std::string& out, const std::string& name) {
  const size_t n = std::min(name.size(), kMaxName);
  out.push_back(static_cast<char>(n));
  out.append(name, 0, n);
}

// Second differences of one field: what is written is how far a value strays from the
// straight line through the two before it.
struct Predictor {
  int64_t last = 0;
  int64_t step = 0;
  int64_t Next(int64_t value) {
    const int64_t s = value - last;
    const int64_t dd = s - step;
    last = value;
    step = s;
    return dd;
  }
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool U8(uint8_t* v) {
    if (pos_ + 1 > bytes_.size()) return false;
    *v = static_cast<uint8_t>(bytes_[pos_++]);
    return true;
  }
  bool U32(uint32_t* v) {
    if (pos_ + 4 > bytes_.size()) return false;
    uint32_t r = 0;
    for (int i = 0; i < 4; ++i) r |= uint32_t{static_cast<uint8_t>(bytes_[pos_ + i])} << (8 * i);
    pos_ += 4;
    *v = r;
    return true;
  }
  // A zigzag varint of at most 5 bytes (35 bits): every kept difference fits.
  bool Varint(int64_t* v) {
    uint64_t z = 0;
    for (int i = 0; i < 5; ++i) {
      uint8_t b = 0;
      if (!U8(&b)) return false;
      z |= uint64_t{b & 0x7Fu} << (7 * i);
      if ((b & 0x80) == 0) {
        *v = static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
        return true;
      }
    }
    return false;
  }
  bool Bytes(size_t n, std::string* out) {
    if (pos_ + n > bytes_.size()) return false;
    out->assign(bytes_.substr(pos_, n));
    pos_ += n;
    return true;
  }
  size_t Left() const { return bytes_.size() - pos_; }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

std::optional<GhostTrack> Refuse(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}

bool Printable(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x21 && c <= 0x7E; });
}

}  // namespace

std::string EncodeGhostTrack(const GhostTrack& track) {
  std::string payload;
  PutName(payload, track.theme);
  PutName(payload, track.granny);
  PutU32(payload, static_cast<uint32_t>(track.score));
  PutU32(payload, std::bit_cast<uint32_t>(std::isfinite(track.height) ? track.height : 0.0f));

  std::string samples;
  uint32_t count = 0;
  Predictor pt, px, py;
  int64_t lastMillis = -1;
  for (const GhostSample& s : track.samples) {
    if (!std::isfinite(s.t) || !std::isfinite(s.x) || !std::isfinite(s.y)) continue;
    const int64_t ms = std::llround(std::clamp(double{s.t} * 1000.0, 0.0, double(kMaxMillis - 1)));
    if (ms <= lastMillis || count == kMaxSamples) continue;
    auto centis = [](float v) {
      return std::llround(std::clamp(double{v} * 100.0, double(-kMaxCentis), double(kMaxCentis)));
    };
    lastMillis = ms;
    ++count;
    PutVarint(samples, pt.Next(ms));
    PutVarint(samples, px.Next(centis(s.x)));
    PutVarint(samples, py.Next(centis(s.y)));
  }
  PutU32(payload, count);
  payload += samples;

  std::string out(kMagic, sizeof(kMagic));
  out.push_back(static_cast<char>(GhostTrack::kFormat));
  PutU32(out, static_cast<uint32_t>(payload.size()));
  PutU32(out, platform::Crc32(payload));
  return out + payload;
}

std::optional<GhostTrack> DecodeGhostTrack(std::string_view bytes, std::string* error) {
  if (bytes.size() < sizeof(kMagic) || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0)
    return Refuse(error, "not a ghost track");
  if (bytes.size() < kHeaderSize) return Refuse(error, "cut short in its header");
  Reader head(bytes.substr(sizeof(kMagic)));
  uint8_t format = 0;
  uint32_t length = 0, crc = 0;
  head.U8(&format);
  head.U32(&length);
  head.U32(&crc);
  if (format != GhostTrack::kFormat)
    return Refuse(error, "ghost track format " + std::to_string(format) + ", this game reads " +
                             std::to_string(GhostTrack::kFormat));
  const std::string_view payload = bytes.substr(kHeaderSize);
  if (payload.size() < length) return Refuse(error, "cut short: " + std::to_string(payload.size()) +
                                                        " of " + std::to_string(length) + " bytes");
  if (payload.size() > length) return Refuse(error, "bytes after the track's end");
  if (platform::Crc32(payload) != crc) return Refuse(error, "damaged (checksum mismatch)");

  Reader r(payload);
  GhostTrack track;
  uint8_t n = 0;
  if (!r.U8(&n) || n > kMaxName || !r.Bytes(n, &track.theme) || !r.U8(&n) || n > kMaxName ||
      !r.Bytes(n, &track.granny))
    return Refuse(error, "damaged names");
  SceneName theme{};
  if (!Printable(track.theme) || !ParseEnum(track.theme, theme) || !IsTheme(theme))
    return Refuse(error, "unknown theme \"" + (Printable(track.theme) ? track.theme : "?") + "\"");
  PlayerTypeId granny{};
  if (!Printable(track.granny) || !ParseEnum(track.granny, granny))
    return Refuse(error, "unknown granny \"" + (Printable(track.granny) ? track.granny : "?") + "\"");
  uint32_t score = 0, height = 0, count = 0;
  if (!r.U32(&score) || !r.U32(&height) || !r.U32(&count)) return Refuse(error, "damaged header");
  track.score = static_cast<int32_t>(score);
  track.height = std::bit_cast<float>(height);
  if (track.score < 0) return Refuse(error, "negative score " + std::to_string(track.score));
  if (!std::isfinite(track.height)) return Refuse(error, "height not a finite number");
  // Each sample takes three bytes at least.
  if (count > kMaxSamples || count > r.Left() / 3)
    return Refuse(error, "sample count " + std::to_string(count) + " beyond the bytes kept");

  track.samples.reserve(count);
  int64_t t = 0, x = 0, y = 0, st = 0, sx = 0, sy = 0;
  auto next = [](int64_t dd, int64_t* value, int64_t* step, int64_t limit) {
    if (dd > 4 * limit || dd < -4 * limit) return false;
    *step += dd;
    *value += *step;
    return *value <= limit && *value >= -limit;
  };
  for (uint32_t i = 0; i < count; ++i) {
    int64_t dt = 0, dx = 0, dy = 0;
    if (!r.Varint(&dt) || !r.Varint(&dx) || !r.Varint(&dy))
      return Refuse(error, "sample " + std::to_string(i) + " damaged");
    const int64_t before = t;
    if (!next(dt, &t, &st, kMaxMillis) || !next(dx, &x, &sx, kMaxCentis) ||
        !next(dy, &y, &sy, kMaxCentis))
      return Refuse(error, "sample " + std::to_string(i) + " out of range");
    if (t < 0 || (i > 0 && t <= before))
      return Refuse(error, "sample " + std::to_string(i) + " does not come after the one before");
    track.samples.push_back({static_cast<float>(t / 1000.0), static_cast<float>(x / 100.0),
                             static_cast<float>(y / 100.0)});
  }
  if (r.Left() != 0) return Refuse(error, "bytes after the last sample");
  return track;
}

bool GhostPositionAt(const GhostTrack& track, float t, float* x, float* y) {
  const auto& s = track.samples;
  if (s.empty()) return false;
  auto after = std::upper_bound(s.begin(), s.end(), t,
                                [](float v, const GhostSample& g) { return v < g.t; });
  if (after == s.begin() || after == s.end()) {
    const GhostSample& g = after == s.begin() ? s.front() : s.back();
    *x = g.x;
    *y = g.y;
    return true;
  }
  const GhostSample& a = *(after - 1);
  const GhostSample& b = *after;
  if (std::abs(b.x - a.x) >= kWrapStep) {
    *x = a.x;
    *y = a.y;
    return true;
  }
  const float f = (t - a.t) / (b.t - a.t);
  *x = a.x + (b.x - a.x) * f;
  *y = a.y + (b.y - a.y) * f;
  return true;
}
