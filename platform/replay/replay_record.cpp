#include "platform/replay/replay_record.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/regular_file.h"
#include "platform/store/durable_write.h"

namespace platform {
namespace {

constexpr char kMagic[8] = {'N', 'C', 'R', 'E', 'P', 'L', 'A', 'Y'};
constexpr size_t kHeaderBytes = sizeof kMagic + 3 * 4;
// Bounds that no real record comes near (a day of frames at 120 a second is 10.4 million),
// so that a damaged length cannot make the reader unpack or allocate without end.
constexpr uint32_t kMaxFrames = 20'000'000;
constexpr uint32_t kMaxPayloadBytes = 256u << 20;
constexpr size_t kMaxFileBytes = 64u << 20;

uint32_t FloatBits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, 4);
  return u;
}
float BitsFloat(uint32_t u) {
  float f = 0;
  std::memcpy(&f, &u, 4);
  return f;
}

class Writer {
 public:
  void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Var(uint64_t v) {
    while (v >= 0x80) {
      U8(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    U8(static_cast<uint8_t>(v));
  }
  void Text(const std::string& s) {
    Var(s.size());
    out_ += s;
  }
  // One column: runs of equal values, each a count and the value (4 bytes).
  template <class F>
  void Column(size_t n, F value) {
    size_t i = 0;
    while (i < n) {
      const uint32_t v = value(i);
      size_t j = i + 1;
      while (j < n && value(j) == v) ++j;
      Var(j - i);
      U32(v);
      i = j;
    }
  }
  std::string& Bytes() { return out_; }

 private:
  std::string out_;
};

class Reader {
 public:
  explicit Reader(const std::string& in) : in_(in) {}
  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  void Fail(const std::string& what) {
    if (error_.empty()) error_ = what;
  }
  uint8_t U8() {
    if (pos_ >= in_.size()) {
      Fail("it ends early");
      return 0;
    }
    return static_cast<uint8_t>(in_[pos_++]);
  }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
    return v;
  }
  uint64_t Var() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64 && Ok(); shift += 7) {
      const uint8_t b = U8();
      v |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    Fail("a number is malformed");
    return 0;
  }
  std::string Text() {
    const uint64_t n = Var();
    if (!Ok() || n > in_.size() - pos_) {
      Fail("it ends early");
      return {};
    }
    std::string s = in_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  // Fills n values from runs; the runs must cover exactly n frames.
  template <class F>
  void Column(const char* name, size_t n, F store) {
    size_t i = 0;
    while (i < n && Ok()) {
      const uint64_t run = Var();
      const uint32_t v = U32();
      if (!Ok()) return;
      if (run == 0 || run > n - i) {
        Fail(std::string("the column of ") + name + " does not cover the frames");
        return;
      }
      for (uint64_t k = 0; k < run; ++k) store(i++, v);
    }
  }
  bool AtEnd() const { return pos_ == in_.size(); }

 private:
  const std::string& in_;
  size_t pos_ = 0;
  std::string error_;
};

bool SizeInRange(int width, int height) {
  constexpr int kMaxSide = 16384;
  return width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide;
}

enum PointerFlag : uint32_t {
  kPointerHeld = 1,
  kPointerPressed = 2,
  kPointerReleased = 4,
  kHasSensor = 8,
  kScripted = 16,
  kTouchSteering = 32,
  kFlagsKnown = 63,
};

std::string Payload(const ReplayRecord& r) {
  Writer w;
  w.U8(r.seed ? 1 : 0);
  w.U32(r.seed.value_or(0));
  w.Var(r.clockDraws.size());
  for (const SeedPolicy::ClockDraw& d : r.clockDraws) {
    w.U32(d.salt);
    w.U32(d.seed);
  }
  w.Text(r.scene);
  w.Text(r.theme);
  w.Text(r.adsMode);
  w.U32(static_cast<uint32_t>(r.width));
  w.U32(static_cast<uint32_t>(r.height));
  w.U8(static_cast<uint8_t>((r.autopilot ? 1 : 0) | (r.autopilotShops ? 2 : 0) | (r.limitRestarts ? 4 : 0)));
  w.U32(r.runs);
  w.Var(r.settings.size());
  for (const auto& [key, value] : r.settings) {
    w.Text(key);
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      w.U8(0);
      w.U32(static_cast<uint32_t>(*i));
    } else {
      w.U8(1);
      w.U32(FloatBits(std::get<float>(value)));
    }
  }
  w.U32(static_cast<uint32_t>(r.score));
  w.Text(r.summary);
  const size_t n = r.frames.size();
  w.Var(n);
  const auto& f = r.frames;
  w.Column(n, [&](size_t i) { return FloatBits(r.durations[i]); });
  w.Column(n, [&](size_t i) { return uint32_t{f[i].held}; });
  w.Column(n, [&](size_t i) { return uint32_t{f[i].pressed}; });
  w.Column(n, [&](size_t i) { return uint32_t{f[i].released}; });
  w.Column(n, [&](size_t i) { return FloatBits(f[i].pointer.x); });
  w.Column(n, [&](size_t i) { return FloatBits(f[i].pointer.y); });
  w.Column(n, [&](size_t i) {
    return (f[i].pointerHeld ? kPointerHeld : 0u) | (f[i].pointerPressed ? kPointerPressed : 0u) |
           (f[i].pointerReleased ? kPointerReleased : 0u) | (f[i].hasSensor ? kHasSensor : 0u) |
           (f[i].scripted ? kScripted : 0u) | (f[i].touchSteering ? kTouchSteering : 0u);
  });
  // The acceleration only where a sensor or script set it (zero elsewhere, so it runs).
  auto acc = [&](size_t i, float v) { return f[i].AccelerationKept() ? FloatBits(v) : 0u; };
  w.Column(n, [&](size_t i) { return acc(i, f[i].acceleration.x); });
  w.Column(n, [&](size_t i) { return acc(i, f[i].acceleration.y); });
  w.Column(n, [&](size_t i) { return acc(i, f[i].acceleration.z); });
  w.Column(n, [&](size_t i) { return FloatBits(f[i].padTilt); });
  auto sensor = [&](size_t i, float v) { return f[i].hasSensor ? FloatBits(v) : 0u; };
  w.Column(n, [&](size_t i) { return sensor(i, f[i].sensorReading.x); });
  w.Column(n, [&](size_t i) { return sensor(i, f[i].sensorReading.y); });
  w.Column(n, [&](size_t i) { return sensor(i, f[i].sensorReading.z); });
  w.Column(n, [&](size_t i) { return static_cast<uint32_t>(f[i].fingers.size()); });
  for (const InputFrame& x : f) {
    for (const Input::Finger& g : x.fingers) {
      w.U32(static_cast<uint32_t>(static_cast<uint64_t>(g.id)));
      w.U32(static_cast<uint32_t>(static_cast<uint64_t>(g.id) >> 32));
      w.U32(FloatBits(g.windowPixels.x));
      w.U32(FloatBits(g.windowPixels.y));
      w.U8(static_cast<uint8_t>((g.side == Input::Side::Right ? 1 : 0) | (g.fresh ? 2 : 0) |
                                (g.claimed ? 4 : 0)));
    }
  }
  w.Var(r.opened.size());
  for (const ReplayRecord::Opened& o : r.opened) {
    w.Var(o.frame);
    w.Text(o.text);
  }
  // Since version 3: the window's size per frame (a run or two: it almost never changes).
  w.Column(n, [&](size_t i) { return static_cast<uint32_t>(r.SizeAt(i).width); });
  w.Column(n, [&](size_t i) { return static_cast<uint32_t>(r.SizeAt(i).height); });
  return std::move(w.Bytes());
}

std::optional<ReplayRecord> ParsePayload(const std::string& bytes, uint32_t version,
                                         std::string* error) {
  Reader rd(bytes);
  ReplayRecord r;
  const uint8_t seeded = rd.U8();
  const uint32_t seed = rd.U32();
  if (seeded > 1) rd.Fail("the seed's flag is neither 0 nor 1");
  if (seeded == 1) r.seed = seed;
  const uint64_t draws = rd.Var();
  if (draws > bytes.size() / 8) rd.Fail("the count of clock seeds is beyond the record");
  for (uint64_t i = 0; i < draws && rd.Ok(); ++i) {
    SeedPolicy::ClockDraw d;
    d.salt = rd.U32();
    d.seed = rd.U32();
    r.clockDraws.push_back(d);
  }
  r.scene = rd.Text();
  r.theme = rd.Text();
  r.adsMode = rd.Text();
  r.width = static_cast<int>(rd.U32());
  r.height = static_cast<int>(rd.U32());
  const uint8_t pilot = rd.U8();
  if (pilot > 7) rd.Fail("the autopilot's flags are of no known kind");
  r.autopilot = pilot & 1;
  r.autopilotShops = pilot & 2;
  r.limitRestarts = pilot & 4;
  r.runs = rd.U32();
  if (rd.Ok() && !SizeInRange(r.width, r.height))
    rd.Fail("the view size " + std::to_string(r.width) + "x" + std::to_string(r.height) +
            " is out of range");
  const uint64_t entries = rd.Var();
  if (entries > bytes.size()) rd.Fail("the count of settings is beyond the record");
  for (uint64_t i = 0; i < entries && rd.Ok(); ++i) {
    std::string key = rd.Text();
    const uint8_t kind = rd.U8();
    const uint32_t v = rd.U32();
    if (kind > 1) rd.Fail("setting '" + key + "' is of no known kind");
    if (!rd.Ok()) break;
    if (kind == 0) {
      r.settings[key] = static_cast<int32_t>(v);
    } else {
      r.settings[key] = BitsFloat(v);
    }
  }
  r.score = static_cast<int32_t>(rd.U32());
  r.summary = rd.Text();
  const uint64_t n = rd.Var();
  if (rd.Ok() && n > kMaxFrames) rd.Fail("its frame count " + std::to_string(n) + " is beyond any run");
  if (!rd.Ok()) {
    *error = rd.Error();
    return std::nullopt;
  }
  r.durations.resize(n);
  r.frames.resize(n);
  auto& f = r.frames;
  rd.Column("durations", n, [&](size_t i, uint32_t v) { r.durations[i] = BitsFloat(v); });
  rd.Column("held keys", n, [&](size_t i, uint32_t v) { f[i].held = static_cast<uint16_t>(v); });
  rd.Column("pressed keys", n, [&](size_t i, uint32_t v) { f[i].pressed = static_cast<uint16_t>(v); });
  rd.Column("released keys", n, [&](size_t i, uint32_t v) { f[i].released = static_cast<uint16_t>(v); });
  rd.Column("pointer x", n, [&](size_t i, uint32_t v) { f[i].pointer.x = BitsFloat(v); });
  rd.Column("pointer y", n, [&](size_t i, uint32_t v) { f[i].pointer.y = BitsFloat(v); });
  bool unknownFlags = false, unknownKeys = false;
  rd.Column("pointer flags", n, [&](size_t i, uint32_t v) {
    unknownFlags |= (v & ~uint32_t{kFlagsKnown}) != 0;
    f[i].pointerHeld = v & kPointerHeld;
    f[i].pointerPressed = v & kPointerPressed;
    f[i].pointerReleased = v & kPointerReleased;
    f[i].hasSensor = v & kHasSensor;
    f[i].scripted = v & kScripted;
    f[i].touchSteering = v & kTouchSteering;
  });
  rd.Column("acceleration x", n, [&](size_t i, uint32_t v) { f[i].acceleration.x = BitsFloat(v); });
  rd.Column("acceleration y", n, [&](size_t i, uint32_t v) { f[i].acceleration.y = BitsFloat(v); });
  rd.Column("acceleration z", n, [&](size_t i, uint32_t v) { f[i].acceleration.z = BitsFloat(v); });
  rd.Column("pad tilt", n, [&](size_t i, uint32_t v) { f[i].padTilt = BitsFloat(v); });
  rd.Column("sensor x", n, [&](size_t i, uint32_t v) { f[i].sensorReading.x = BitsFloat(v); });
  rd.Column("sensor y", n, [&](size_t i, uint32_t v) { f[i].sensorReading.y = BitsFloat(v); });
  rd.Column("sensor z", n, [&](size_t i, uint32_t v) { f[i].sensorReading.z = BitsFloat(v); });
  std::vector<uint32_t> fingerCounts(n);
  rd.Column("fingers", n, [&](size_t i, uint32_t v) { fingerCounts[i] = v; });
  constexpr uint32_t kMaxFingers = 20;
  for (size_t i = 0; i < n && rd.Ok(); ++i) {
    if (fingerCounts[i] > kMaxFingers) {
      rd.Fail("frame " + std::to_string(i + 1) + " holds " + std::to_string(fingerCounts[i]) +
              " fingers");
      break;
    }
    for (uint32_t k = 0; k < fingerCounts[i] && rd.Ok(); ++k) {
      Input::Finger g;
      const uint64_t lo = rd.U32(), hi = rd.U32();
      g.id = static_cast<int64_t>(lo | (hi << 32));
      g.windowPixels.x = BitsFloat(rd.U32());
      g.windowPixels.y = BitsFloat(rd.U32());
      const uint8_t bits = rd.U8();
      if (bits > 7) rd.Fail("a finger's flags are of no known kind");
      g.side = bits & 1 ? Input::Side::Right : Input::Side::Left;
      g.fresh = bits & 2;
      g.claimed = bits & 4;
      if (!std::isfinite(g.windowPixels.x) || !std::isfinite(g.windowPixels.y))
        rd.Fail("frame " + std::to_string(i + 1) + " holds a finger that is not a number");
      f[i].fingers.push_back(g);
    }
  }
  if (version >= 2 && rd.Ok()) {
    const uint64_t opened = rd.Var();
    if (opened > bytes.size()) rd.Fail("the count of challenges is beyond the record");
    for (uint64_t i = 0; i < opened && rd.Ok(); ++i) {
      ReplayRecord::Opened o;
      o.frame = rd.Var();
      o.text = rd.Text();
      if (rd.Ok() && (o.frame > n || (!r.opened.empty() && o.frame < r.opened.back().frame)))
        rd.Fail("a challenge is opened at frame " + std::to_string(o.frame) +
                ", out of the record's order or frames");
      r.opened.push_back(std::move(o));
    }
  }
  if (version >= 3 && rd.Ok()) {
    r.sizes.resize(n);
    rd.Column("window widths", n, [&](size_t i, uint32_t v) { r.sizes[i].width = static_cast<int>(v); });
    rd.Column("window heights", n, [&](size_t i, uint32_t v) { r.sizes[i].height = static_cast<int>(v); });
    for (size_t i = 0; i < n && rd.Ok(); ++i) {
      if (!SizeInRange(r.sizes[i].width, r.sizes[i].height))
        rd.Fail("frame " + std::to_string(i + 1) + " ran in a window of " +
                std::to_string(r.sizes[i].width) + "x" + std::to_string(r.sizes[i].height) +
                ", out of range");
    }
    if (!r.Resized()) r.sizes.clear();
  }
  if (rd.Ok() && !rd.AtEnd()) rd.Fail("bytes follow its last column");
  if (unknownFlags) rd.Fail("a frame holds pointer flags this version does not know");
  constexpr uint32_t kKeyMask = (1u << static_cast<unsigned>(Key::Count)) - 1;
  for (size_t i = 0; i < n && rd.Ok(); ++i) {
    const float d = r.durations[i];
    if (!std::isfinite(d) || d < 0 || d > 1) {
      rd.Fail("frame " + std::to_string(i + 1) + " lasts " + std::to_string(d) + " s");
      break;
    }
    unknownKeys |= ((f[i].held | f[i].pressed | f[i].released) & ~kKeyMask) != 0;
    const InputFrame& x = f[i];
    for (float v : {x.pointer.x, x.pointer.y, x.acceleration.x, x.acceleration.y,
                    x.acceleration.z, x.padTilt, x.sensorReading.x, x.sensorReading.y,
                    x.sensorReading.z}) {
      if (!std::isfinite(v)) {
        rd.Fail("frame " + std::to_string(i + 1) + " holds an input that is not a number");
        break;
      }
    }
    if (!x.AccelerationKept()) f[i].acceleration = InputFrame{}.acceleration;
    if (!x.hasSensor) f[i].sensorReading = InputFrame{}.sensorReading;
  }
  if (unknownKeys) rd.Fail("a frame holds keys this version does not know");
  if (!rd.Ok()) {
    *error = rd.Error();
    return std::nullopt;
  }
  return r;
}

void PutU32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}
uint32_t GetU32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
  return v;
}

std::string ErrnoText() { return std::strerror(errno); }


}  // namespace

bool ReplayRecord::Resized() const {
  for (const Size& s : sizes)
    if (s != Size{width, height}) return true;
  return false;
}

std::string EncodeReplay(const ReplayRecord& record) {
  const std::string payload = Payload(record);
  uLongf packedSize = compressBound(static_cast<uLong>(payload.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
            reinterpret_cast<const Bytef*>(payload.data()), static_cast<uLong>(payload.size()),
            Z_BEST_COMPRESSION);
  packed.resize(packedSize);
  std::string out(kMagic, sizeof kMagic);
  PutU32(out, ReplayRecord::kVersion);
  PutU32(out, static_cast<uint32_t>(payload.size()));
  PutU32(out, static_cast<uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uInt>(packed.size()))));
  out += packed;
  return out;
}

std::optional<ReplayRecord> DecodeReplay(const std::string& bytes, std::string* error) {
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    *error = "not a replay record of this game";
    return std::nullopt;
  }
  if (bytes.size() < kHeaderBytes) {
    *error = "damaged: it ends inside its header";
    return std::nullopt;
  }
  const uint32_t version = GetU32(bytes, 8);
  if (version < ReplayRecord::kFirstVersion || version > ReplayRecord::kVersion) {
    *error = "a record of format version " + std::to_string(version) + "; this game plays versions " +
             std::to_string(ReplayRecord::kFirstVersion) + " to " +
             std::to_string(ReplayRecord::kVersion);
    return std::nullopt;
  }
  const uint32_t size = GetU32(bytes, 12);
  const uint32_t crc = GetU32(bytes, 16);
  const auto* packed = reinterpret_cast<const Bytef*>(bytes.data() + kHeaderBytes);
  const auto packedSize = static_cast<uInt>(bytes.size() - kHeaderBytes);
  if (crc32(0, packed, packedSize) != crc) {
    *error = "damaged: its checksum does not match its contents";
    return std::nullopt;
  }
  if (size > kMaxPayloadBytes) {
    *error = "damaged: it claims " + std::to_string(size) + " bytes unpacked";
    return std::nullopt;
  }
  std::string payload(size, '\0');
  uLongf got = size;
  if (uncompress(reinterpret_cast<Bytef*>(payload.data()), &got, packed, packedSize) != Z_OK ||
      got != size) {
    *error = "damaged: its contents do not unpack to the size it gives";
    return std::nullopt;
  }
  std::string fault;
  std::optional<ReplayRecord> r = ParsePayload(payload, version, &fault);
  if (!r) *error = "damaged: " + fault;
  return r;
}

std::optional<ReplayRecord> ReadReplayFile(const std::filesystem::path& file, std::string* error) {
  std::string bytes, problem;
  switch (ReadRegularFile(file.string(), kMaxFileBytes, &bytes, &problem)) {
    case FileRead::kAbsent:
      *error = file.string() + ": no such file";
      return std::nullopt;
    case FileRead::kFailed:
      *error = file.string() + ": " + problem;
      return std::nullopt;
    case FileRead::kRead:
      break;
  }
  std::optional<ReplayRecord> r = DecodeReplay(bytes, &problem);
  if (!r) *error = file.string() + ": " + problem;
  return r;
}

bool WriteReplayFile(const std::filesystem::path& file, const ReplayRecord& record,
                     std::string* error) {
  const std::filesystem::path temp = file.string() + ".tmp";
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string fault = WriteAndSync(temp, EncodeReplay(record));
  if (fault.empty() && ::rename(temp.c_str(), file.c_str()) != 0)
    fault = "rename " + temp.string() + " to " + file.string() + ": " + ErrnoText();
  if (fault.empty()) fault = SyncFolder(folder);
  if (!fault.empty()) {
    std::filesystem::remove(temp, ec);
    *error = "cannot keep the replay " + file.string() + ": " + fault;
    return false;
  }
  return true;
}

}  // namespace platform
