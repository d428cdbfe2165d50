#pragma once
// A challenge: what a friend needs to climb the same climb against a run, sent as a link
// (the record in the address's fragment, "#challenge=<text>") or as a file on the desktop
// (".ncchallenge", the record's text form on one line).
//
// The record holds the layout's seed and the theme (the friend plays a Challenge climb:
// the layout drawn from that seed alone, whatever she does), the sender's score and best
// height, an optional short name, and the sender's path as GhostTrack bytes (drawn as her
// ghost). It is checked whole when read: a record that is damaged, cut short, of another
// version or not a challenge at all is refused with a message saying which, and nothing of
// it is played.
//
// Bytes (little-endian): "NCCH", the format version (1 byte), the seed (u32), the theme's
// name (u8 length, then its bytes), the score (i32), the height (f32), the name (u8
// length, then UTF-8 bytes), the ghost (u32 length, then the bytes EncodeGhostTrack
// made), then a CRC-32 of everything before it. The text form is base64url without
// padding, so it travels in an address unchanged.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Challenge {

inline constexpr uint8_t kFormatVersion = 1;
// The file a desktop writes and opens.
inline constexpr const char* kFileExtension = ".ncchallenge";
// The fragment's key: "<page>#challenge=<text>".
inline constexpr const char* kFragmentKey = "challenge=";
// Bounds that a record within them never reaches in play, so that a hostile link cannot
// make the game hold or decode much: a name of 24 bytes, a ghost of 256 KB (a three-minute
// run's is a few KB), a theme's name of 32 bytes.
inline constexpr size_t kMaxNameBytes = 24;
inline constexpr size_t kMaxGhostBytes = 256 * 1024;
inline constexpr size_t kMaxThemeBytes = 32;
// The longest text form read: the longest record's, rounded up.
inline constexpr size_t kMaxTextBytes = 360 * 1024;

struct Record {
  uint32_t seed = 0;     // the layout's seed (ClimbMode::seed of a Challenge climb)
  std::string theme;     // a theme's SceneName name ("Hospital")
  int32_t score = 0;     // the sender's score
  float height = 0;      // the sender's best height
  std::string name;      // the sender's name; "" reads as "your friend"
  std::string ghost;     // the sender's path, as EncodeGhostTrack's bytes ("" : none)
  bool operator==(const Record&) const = default;
};

// The record's bytes, and back. Decode refuses, with `error` set to the fault (no prefix),
// anything but a whole, undamaged record of this version with a known theme, a finite
// height of 0 or more, a name of printable text and a ghost within the bounds. The ghost's
// own bytes are checked by whoever decodes them (DecodeGhostTrack).
std::string Encode(const Record& record);
std::optional<Record> Decode(std::string_view bytes, std::string* error);

// base64url (RFC 4648 section 5) without padding, and back; FromBase64Url refuses any
// other character, a cut that cannot be (one character left over) and stray bits.
std::string ToBase64Url(std::string_view bytes);
std::optional<std::string> FromBase64Url(std::string_view text, std::string* error);

// The text form (a link's fragment value, a file's line), and back. ReadText takes the
// record alone, "challenge=<text>", or a whole address holding "#challenge=<text>", with
// white space around it (a file's newline, a pasted space) ignored.
std::string ToText(const Record& record);
std::optional<Record> ReadText(std::string_view text, std::string* error);

// Who got higher, for the end of a challenge climb: "You climbed 150 — your friend 123:
// you win!", "... : Ann wins.", "... : a tie!" (the sender named when the record names her).
std::string Verdict(int32_t myScore, int32_t theirScore, std::string_view theirName);
// The offer at the start of one: "Challenge from a friend: beat 123".
std::string Offer(int32_t theirScore, std::string_view theirName);

}  // namespace Challenge
