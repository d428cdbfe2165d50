// The replay record: what is written is read back exactly, and anything else (a damaged
// record, a cut one, another version, another file) is refused with the fault named.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "platform/input.h"
#include "platform/replay/replay_record.h"

namespace platform {
namespace {

using ::testing::HasSubstr;

ReplayRecord Sample() {
  ReplayRecord r;
  r.clockDraws = {{1, 0xdeadbeefu}, {100, 7}, {100, 8}};
  r.scene = "MainMenu";
  r.theme = "Sky";
  r.adsMode = "finish";
  r.width = 720;
  r.height = 1280;
  r.autopilot = true;
  r.autopilotShops = false;
  r.limitRestarts = true;
  r.runs = 2;
  r.settings = {{"ActivePlayerTypeId", int32_t{3}}, {"Sensitivity", 0.125f}, {"Silver", int32_t{-4}}};
  r.score = 118;
  r.summary = "run: seed=clock score=118";
  // A challenge given at the start and one dropped on the window later (opaque text here).
  r.opened = {{0, "TkNDSAFNAAAAA1NreSgAAAAAACJCAAAAAAAfOZ8m"}, {250, "TkNDSAE-_"}};
  for (int i = 0; i < 600; ++i) {
    InputFrame f;
    if (i > 100 && i < 200) f.held = 1u << static_cast<int>(Key::A);
    if (i == 101) f.pressed = f.held;
    if (i == 200) f.released = 1u << static_cast<int>(Key::A);
    if (i > 300) f.pointer = {12.5f + static_cast<float>(i), 900};
    f.pointerHeld = i > 400 && i < 410;
    if (i > 500) {
      f.hasSensor = true;
      f.acceleration = {0.01f * static_cast<float>(i % 7), 0, -1};
    }
    f.padTilt = i > 550 ? -0.75f : 0;
    if (i > 520) {
      f.sensorReading = {0.3f, -0.2f, -0.93f};
      f.touchSteering = i > 560;
      f.fingers.push_back({int64_t{1} << 40, {100.5f, 800}, Input::Side::Left, i == 521, i > 530});
      if (i > 580) f.fingers.push_back({-3, {400, 700}, Input::Side::Right, false, false});
    }
    // Under touch steering the emulation makes the acceleration: a record does not keep it.
    if (f.touchSteering) f.acceleration = InputFrame{}.acceleration;
    r.frames.push_back(f);
    r.durations.push_back(i % 3 ? 1.0f / 60.0f : 0.0171f);
  }
  return r;
}

// Sample() with its window resized twice mid-run (a turn to landscape, then fullscreen)
// and turned back for its last frames.
ReplayRecord Resized() {
  ReplayRecord r = Sample();
  for (size_t i = 0; i < r.frames.size(); ++i) {
    r.sizes.push_back(i < 120   ? ReplayRecord::Size{720, 1280}
                      : i < 300 ? ReplayRecord::Size{1280, 720}
                      : i < 590 ? ReplayRecord::Size{1920, 1080}
                                : ReplayRecord::Size{720, 1280});
  }
  return r;
}

TEST(ReplayRecord, ReadsBackWhatWasWrittenBitForBit) {
  ReplayRecord seeded = Sample();
  seeded.seed = 42;
  // Resized at its very first frame: the launch's size is no frame's.
  ReplayRecord resizedAtOnce = Sample();
  resizedAtOnce.sizes.assign(resizedAtOnce.frames.size(), {1080, 1920});
  for (const ReplayRecord& r : {Sample(), seeded, ReplayRecord{}, Resized(), resizedAtOnce}) {
    std::string error;
    const std::optional<ReplayRecord> back = DecodeReplay(EncodeReplay(r), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, r);
  }
  // A size per frame that never leaves the launch's reads back as the form without sizes.
  ReplayRecord still = Sample();
  still.sizes.assign(still.frames.size(), {still.width, still.height});
  std::string error;
  const std::optional<ReplayRecord> back = DecodeReplay(EncodeReplay(still), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, Sample());
  EXPECT_FALSE(back->Resized());
}

TEST(ReplayRecord, RefusesEveryDamagedOrCutCopy) {
  const std::string bytes = EncodeReplay(Sample());
  std::string error;
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::string damaged = bytes;
    damaged[i] = static_cast<char>(damaged[i] ^ 0x01);
    EXPECT_FALSE(DecodeReplay(damaged, &error)) << "byte " << i;
    EXPECT_FALSE(DecodeReplay(bytes.substr(0, i), &error)) << "cut at " << i;
  }
}

TEST(ReplayRecord, NamesTheFault) {
  const std::string bytes = EncodeReplay(Sample());
  std::string newer = bytes;
  newer[8] = 9;
  std::string next = bytes;
  next[8] = 4;
  ReplayRecord shut = Resized();
  shut.sizes[200] = {0, 720};
  std::string flipped = bytes;
  flipped.back() = static_cast<char>(flipped.back() ^ 0x40);
  const struct {
    std::string bytes;
    const char* fault;
  } cases[] = {
      {"{\"version\": 1}", "not a replay record"},
      {bytes.substr(0, 12), "ends inside its header"},
      {newer, "format version 9; this game plays versions 1 to 3"},
      {next, "format version 4; this game plays versions 1 to 3"},
      {EncodeReplay(shut), "frame 201 ran in a window of 0x720, out of range"},
      {flipped, "checksum"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeReplay(c.bytes, &error));
    EXPECT_THAT(error, HasSubstr(c.fault));
  }
}

// The payload of a record's bytes, unpacked (the header: magic, version, size, CRC).
std::string Unpacked(const std::string& bytes) {
  uLongf size = 0;
  for (int i = 0; i < 4; ++i) size |= uLongf{static_cast<uint8_t>(bytes[12 + i])} << (8 * i);
  std::string payload(size, '\0');
  uncompress(reinterpret_cast<Bytef*>(payload.data()), &size,
             reinterpret_cast<const Bytef*>(bytes.data() + 20), static_cast<uLong>(bytes.size() - 20));
  return payload;
}

// A record's bytes around `payload`, as a game of format `version` wrote them.
std::string Packed(const std::string& payload, uint32_t version) {
  uLongf size = compressBound(static_cast<uLong>(payload.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
            reinterpret_cast<const Bytef*>(payload.data()), static_cast<uLong>(payload.size()), 9);
  packed.resize(size);
  auto u32 = [](uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
  };
  const auto crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uInt>(packed.size())));
  return "NCREPLAY" + u32(version) + u32(static_cast<uint32_t>(payload.size())) + u32(crc) + packed;
}

// The two columns of sizes a record of `frames` frames all at `width` x `height` ends with.
std::string OneSizeColumns(size_t frames, uint32_t width, uint32_t height) {
  std::string s;
  auto var = [&](uint64_t v) {
    for (; v >= 0x80; v >>= 7) s.push_back(static_cast<char>(v | 0x80));
    s.push_back(static_cast<char>(v));
  };
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
  };
  var(frames);
  u32(width);
  var(frames);
  u32(height);
  return s;
}

TEST(ReplayRecord, OlderVersionsAreReadAsRecordsOfTheirTime) {
  ReplayRecord old = Sample();
  old.opened.clear();
  // Version 2's payload is version 3's without the sizes per frame; version 1's is version
  // 2's without the list of challenges (here: its count, 0).
  const std::string v3 = Unpacked(EncodeReplay(old));
  const std::string sizes = OneSizeColumns(old.frames.size(), 720, 1280);
  ASSERT_TRUE(v3.ends_with(sizes));
  const std::string v2 = v3.substr(0, v3.size() - sizes.size());
  ASSERT_EQ(v2.back(), '\0');
  const std::string v1 = v2.substr(0, v2.size() - 1);
  std::string error;
  for (const auto& [payload, version] : {std::pair{v1, 1u}, std::pair{v2, 2u}}) {
    const std::optional<ReplayRecord> back = DecodeReplay(Packed(payload, version), &error);
    ASSERT_TRUE(back) << "version " << version << ": " << error;
    EXPECT_EQ(*back, old) << "version " << version;
    EXPECT_EQ(back->SizeAt(old.frames.size() - 1), (ReplayRecord::Size{720, 1280}));
  }
  // Each version's payload is read as its own: a field where none can be, none where one must.
  const struct {
    const std::string& payload;
    uint32_t version;
    const char* fault;
  } misread[] = {
      {v2, 1, "bytes follow its last column"},
      {v3, 2, "bytes follow its last column"},
      {v1, 2, "ends early"},
      {v2, 3, "ends early"},
  };
  for (const auto& c : misread) {
    EXPECT_FALSE(DecodeReplay(Packed(c.payload, c.version), &error)) << "version " << c.version;
    EXPECT_THAT(error, HasSubstr(c.fault)) << "version " << c.version;
  }
  ReplayRecord late = old;
  late.opened = {{old.frames.size() + 1, "x"}};
  EXPECT_FALSE(DecodeReplay(EncodeReplay(late), &error));
  EXPECT_THAT(error, HasSubstr("out of the record's order or frames"));
}

TEST(ReplayRecord, FilesAreWrittenWholeAndReadWithTheirNameInErrors) {
  const std::filesystem::path dir =
      std::filesystem::path(NC_TEST_BINARY_DIR) / "replay-record-test";
  std::filesystem::remove_all(dir);
  const std::filesystem::path file = dir / "kept" / "last-run.ncreplay";
  std::string error;
  ASSERT_TRUE(WriteReplayFile(file, Sample(), &error)) << error;
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
  const std::optional<ReplayRecord> back = ReadReplayFile(file, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, Sample());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "NCREPLAY";
  EXPECT_FALSE(ReadReplayFile(file, &error));
  EXPECT_THAT(error, HasSubstr(file.string() + ": damaged"));
  EXPECT_FALSE(ReadReplayFile(dir, &error));
  EXPECT_THAT(error, HasSubstr(dir.string() + ": "));
  std::filesystem::remove_all(dir);
}

TEST(InputFrame, RestorePutsBackWhatTheGameReadOverWhateverWasFed) {
  Input recorded;
  recorded.BeginFrame(1.0f / 60);
  recorded.SetKey(Key::D, true);
  recorded.SetPointer({30, 40}, true);
  recorded.SetPadTilt(0.5f);
  recorded.SetSensorAcceleration({0.2f, 0.1f, -0.9f});
  recorded.SetFinger(7, {400, 500}, Input::Side::Right, true);
  const InputFrame frame = recorded.Capture();

  Input replayed;
  replayed.BeginFrame(1.0f / 60);
  replayed.SetKey(Key::Escape, true);  // a key pressed in the window during the replay
  replayed.Restore(frame);
  EXPECT_EQ(replayed.Capture(), frame);
  EXPECT_TRUE(replayed.GetKeyDown(Key::D));
  EXPECT_FALSE(replayed.GetKey(Key::Escape));
  EXPECT_TRUE(replayed.PointerPressed());
  EXPECT_EQ(replayed.Acceleration().x, 0.2f);
  EXPECT_TRUE(replayed.HasSensorReading());
  ASSERT_EQ(replayed.Fingers().size(), 1u);
  EXPECT_EQ(replayed.Fingers()[0].id, 7);
}

}  // namespace
}  // namespace platform
