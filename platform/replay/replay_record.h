#pragma once
// A replay record: everything a launch of the game needs to be played again identically,
// from its first frame to the end of the run it was kept for.
//
// What shapes play is kept as it was when the launch began: the seed (--seed) or, for a
// launch seeded from the clock, every seed drawn with its salt; the start scene, the
// --theme of the launch, the ads mode, the view's size; and every stored setting (the
// granny and theme in use, the sensitivity, the coins and the best score among them).
// Whether the autopilot played, and how. The challenges the launch opened (a --challenge
// file, one dropped on the window), each with the frame before which it was handed over.
// Per frame: its duration (bit for bit), the input the game read (platform::InputFrame:
// keys, pointer and touch, sensor tilt, pad) and the window's size the frame ran at (a
// window resized, turned or made fullscreen changes the view, and with it what the camera
// shows and where the pointer falls).
//
// The file (extension .ncreplay): "NCREPLAY", a 32-bit format version (3; a record of
// version 1, which had no challenges, is read as one that opened none; one of versions 1
// and 2, which kept no size per frame, as one whose every frame ran at the launch's size),
// the length of the
// payload unpacked, a CRC-32 of the packed payload, then the payload packed with zlib. The
// payload keeps each per-frame field as a column of runs (a count and the value), so the
// unchanged frames of a run cost almost nothing. Reading checks everything (the name, the
// version, the checksum, every length and value) and refuses a record of another version or
// a damaged one whole, with a message naming the file and the fault: a record is never
// half-played. All numbers are little-endian.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/random.h"
#include "platform/store/memory_store.h"

namespace platform {

struct ReplayRecord {
  static constexpr uint32_t kVersion = 3;
  // The oldest version read.
  static constexpr uint32_t kFirstVersion = 1;
  static constexpr const char* kExtension = ".ncreplay";

  std::optional<uint32_t> seed;                  // --seed; none: the clock's draws below
  std::vector<SeedPolicy::ClockDraw> clockDraws;  // as drawn, in order
  std::string scene;    // the launch's start scene
  std::string theme;    // --theme of the launch; empty: the shop's choice
  std::string adsMode;  // --ads
  // The window's drawable size in pixels as the launch began (the view lies inside it:
  // platform/render/screen.h).
  int width = 540, height = 960;
  // The autopilot played (--autoplay): it presses the menus' buttons itself, past the
  // input, so a replay makes it again for those presses (its keys are the record's).
  bool autopilot = false;
  bool autopilotShops = true;     // not --no-shop
  bool limitRestarts = false;     // it restarts only until `runs` runs have ended
  uint32_t runs = 1;
  StoredValues settings;          // the stored settings as the launch began
  // The run the record was kept for (the launch's last): its score and summary line.
  int32_t score = 0;
  std::string summary;
  // A challenge opened: its text form (meta/challenge.h; opaque here), handed to the game
  // after `frame` frames had run, so that it opens in the frame after them.
  struct Opened {
    uint64_t frame = 0;
    std::string text;
    bool operator==(const Opened&) const = default;
  };
  std::vector<Opened> opened;       // in the order they came
  std::vector<float> durations;     // one per frame
  std::vector<InputFrame> frames;   // one per frame
  // The window's drawable size each frame ran at, as the game read it at the input stage
  // (after the event pump's resizes). Empty when every frame ran at `width` x `height` (so
  // a record of a launch never resized reads back equal to the one kept); else one per
  // frame. Reading gives the empty form whenever it applies.
  struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
  };
  std::vector<Size> sizes;
  // The size frame `i` ran at (either form of `sizes`).
  Size SizeAt(size_t i) const {
    return i < sizes.size() ? sizes[i] : Size{width, height};
  }
  // Whether any frame ran at another size than the launch's.
  bool Resized() const;
  bool operator==(const ReplayRecord&) const = default;
};

// The file's bytes.
std::string EncodeReplay(const ReplayRecord& record);
// The record in `bytes`, or nullopt with `error` saying what is wrong (not a replay record,
// another version, damaged: which check failed).
std::optional<ReplayRecord> DecodeReplay(const std::string& bytes, std::string* error);

// Reads and checks a record file; `error` names the file and the fault.
std::optional<ReplayRecord> ReadReplayFile(const std::filesystem::path& file, std::string* error);
// Writes a record file atomically (a temp file, fsync, rename, the folder's fsync): a crash
// leaves the old file or the new one, never half of one. False with `error` naming the
// file and the failed step.
bool WriteReplayFile(const std::filesystem::path& file, const ReplayRecord& record,
                     std::string* error);

}  // namespace platform
