#include "meta/challenge.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/game_types.h"
#include "platform/crc32.h"
#include "ghost/ghost_track.h"

namespace Challenge {

namespace {

constexpr char kMagic[4] = {'N', 'C', 'C', 'H'};

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}

// Reads the record's fields in order; the first fault stops it and is kept.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool U8(uint8_t& v) {
    if (!Need(1)) return false;
    v = static_cast<uint8_t>(bytes_[at_++]);
    return true;
  }
  bool U32(uint32_t& v) {
    if (!Need(4)) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{static_cast<uint8_t>(bytes_[at_++])} << (8 * i);
    return true;
  }
  bool Bytes(size_t n, std::string& v) {
    if (!Need(n)) return false;
    v.assign(bytes_.substr(at_, n));
    at_ += n;
    return true;
  }
  size_t At() const { return at_; }

 private:
  bool Need(size_t n) const { return bytes_.size() - at_ >= n; }
  std::string_view bytes_;
  size_t at_ = 0;
};

bool Printable(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

constexpr char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

std::string_view Trimmed(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

std::string Quoted(std::string_view s) {
  std::string out = "'";
  for (unsigned char c : s.substr(0, 40)) {
    if (c >= 0x20 && c < 0x7f) {
      out.push_back(static_cast<char>(c));
    } else {
      static const char hex[] = "0123456789abcdef";
      out += "\\x";
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out + (s.size() > 40 ? "...'" : "'");
}

std::string ScoreText(int32_t score) {
  return std::to_string(score);
}

std::string Who(std::string_view name) {
  return name.empty() ? "your friend" : std::string(name);
}

}  // namespace

std::string Encode(const Record& r) {
  std::string out(kMagic, sizeof kMagic);
  out.push_back(static_cast<char>(kFormatVersion));
  PutU32(out, r.seed);
  out.push_back(static_cast<char>(r.theme.size()));
  out += r.theme;
  PutU32(out, static_cast<uint32_t>(r.score));
  PutU32(out, std::bit_cast<uint32_t>(r.height));
  out.push_back(static_cast<char>(r.name.size()));
  out += r.name;
  PutU32(out, static_cast<uint32_t>(r.ghost.size()));
  out += r.ghost;
  PutU32(out, platform::Crc32(out));
  return out;
}

std::optional<Record> Decode(std::string_view bytes, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<Record> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return fail("not a challenge (it does not begin as one does)");
  if (bytes.size() < sizeof kMagic + 1) return fail("the challenge is cut short");
  const auto version = static_cast<uint8_t>(bytes[sizeof kMagic]);
  if (version != kFormatVersion)
    return fail("a challenge of format version " + std::to_string(version) +
                ", which this version of the game cannot read (it reads version " +
                std::to_string(kFormatVersion) + ")");
  Reader in(bytes.substr(sizeof kMagic + 1));
  Record r;
  uint8_t themeLength = 0, nameLength = 0;
  uint32_t score = 0, height = 0, ghostLength = 0;
  const bool whole = in.U32(r.seed) && in.U8(themeLength) && in.Bytes(themeLength, r.theme) &&
                     in.U32(score) && in.U32(height) && in.U8(nameLength) &&
                     in.Bytes(nameLength, r.name) && in.U32(ghostLength) &&
                     ghostLength <= kMaxGhostBytes && in.Bytes(ghostLength, r.ghost);
  if (!whole && ghostLength > kMaxGhostBytes)
    return fail("the challenge's ghost is " + std::to_string(ghostLength) +
                " bytes, more than a run makes (" + std::to_string(kMaxGhostBytes) + ")");
  const size_t body = sizeof kMagic + 1 + in.At();
  uint32_t crc = 0;
  if (!whole || !Reader(bytes.substr(body)).U32(crc)) return fail("the challenge is cut short");
  if (bytes.size() != body + 4) return fail("the challenge has bytes after its end");
  if (crc != platform::Crc32(bytes.substr(0, body)))
    return fail("the challenge is damaged (its checksum does not match)");
  r.score = static_cast<int32_t>(score);
  r.height = std::bit_cast<float>(height);
  SceneName theme{};
  if (r.theme.size() > kMaxThemeBytes || !ParseEnum(r.theme, theme) || !IsTheme(theme))
    return fail("the challenge's theme " + Quoted(r.theme) + " is not a theme of this game");
  if (r.score < 0) return fail("the challenge's score " + ScoreText(r.score) + " is below 0");
  if (!std::isfinite(r.height) || r.height < 0)
    return fail("the challenge's height is not a height (not finite, or below 0)");
  if (r.name.size() > kMaxNameBytes || !Printable(r.name))
    return fail("the challenge's name " + Quoted(r.name) + " is not a short line of plain text");
  std::string ghostError;
  if (!r.ghost.empty() && !DecodeGhostTrack(r.ghost, &ghostError))
    return fail("the challenge's ghost cannot be read: " + ghostError);
  return r;
}

std::string ToBase64Url(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() * 4 + 2) / 3);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = uint32_t{static_cast<uint8_t>(bytes[i])} << 16 |
                       uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8 |
                       uint32_t{static_cast<uint8_t>(bytes[i + 2])};
    for (int k = 3; k >= 0; --k) out.push_back(kAlphabet[(v >> (6 * k)) & 63]);
  }
  const size_t rest = bytes.size() - i;
  if (rest == 1) {
    const uint32_t v = uint32_t{static_cast<uint8_t>(bytes[i])} << 16;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
  } else if (rest == 2) {
    const uint32_t v = uint32_t{static_cast<uint8_t>(bytes[i])} << 16 |
                       uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
  }
  return out;
}

std::optional<std::string> FromBase64Url(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  std::string out;
  out.reserve(text.size() * 3 / 4);
  uint32_t bits = 0;
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const int s = Sextet(text[i]);
    if (s < 0)
      return fail("not a challenge (it holds " + Quoted(text.substr(i, 1)) + " at character " +
                  std::to_string(i + 1) + ", which a challenge's text never does)");
    bits = bits << 6 | static_cast<uint32_t>(s);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xffu));
    }
  }
  // Six bits cannot end a byte: a character was lost.
  if (text.size() % 4 == 1) return fail("the challenge's text is cut short");
  // The bits past the last whole byte are 0 in a text this codec wrote.
  if ((bits & ((1u << count) - 1)) != 0) return fail("the challenge's text is damaged at its end");
  return out;
}

std::string ToText(const Record& record) {
  return ToBase64Url(Encode(record));
}

std::optional<Record> ReadText(std::string_view text, std::string* error) {
  text = Trimmed(text);
  if (const size_t hash = text.find('#'); hash != std::string_view::npos)
    text = text.substr(hash + 1);
  if (text.starts_with(kFragmentKey)) text.remove_prefix(std::strlen(kFragmentKey));
  if (text.empty()) {
    if (error) *error = "the challenge is empty";
    return std::nullopt;
  }
  if (text.size() > kMaxTextBytes) {
    if (error)
      *error = "the challenge's text is " + std::to_string(text.size()) +
               " characters, more than any challenge (" + std::to_string(kMaxTextBytes) + ")";
    return std::nullopt;
  }
  std::optional<std::string> bytes = FromBase64Url(text, error);
  if (!bytes) return std::nullopt;
  return Decode(*bytes, error);
}

std::string Verdict(int32_t myScore, int32_t theirScore, std::string_view theirName) {
  std::string line = "You climbed " + ScoreText(myScore) + " \u2014 " + Who(theirName) + " " +
                     ScoreText(theirScore);
  if (myScore > theirScore) return line + ": you win!";
  if (myScore == theirScore) return line + " too: a tie!";
  return line + ": " + Who(theirName) + " wins.";
}

std::string Offer(int32_t theirScore, std::string_view theirName) {
  return "Challenge from " + (theirName.empty() ? std::string("a friend") : std::string(theirName)) +
         ": beat " + ScoreText(theirScore);
}

}  // namespace Challenge
