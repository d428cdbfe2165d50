// The challenge record: its bytes and text form round trip, and anything but a whole record
// of this version is refused with its fault named; the end's verdict says who got higher.

#include "meta/challenge.h"

#include "ghost/ghost_track.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

namespace {

Challenge::Record Sample() {
  Challenge::Record r;
  r.seed = 0xdeadbeefu;
  r.theme = "Halloween";
  r.score = 123;
  r.height = 131.25f;
  r.name = "Ann";
  GhostTrack ghost{"Halloween", 123, 131.25f, "GrannyHalloween", {}};
  for (int i = 0; i < 300; ++i)
    ghost.samples.push_back({i * 0.2f, 2.0f * std::sin(i * 0.3f), i * 0.45f});
  r.ghost = EncodeGhostTrack(ghost);
  return r;
}

// The record's bytes with the checksum made right again after a change, so that the
// field checks (not the checksum) must refuse it.
std::string Resealed(std::string bytes) {
  const std::string body = bytes.substr(0, bytes.size() - 4);
  // CRC-32 (the IEEE polynomial, as zlib's), written out here as the codec's test oracle.
  uint32_t c = 0xffffffffu;
  for (unsigned char b : body) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
  }
  c ^= 0xffffffffu;
  std::string out = body;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((c >> (8 * i)) & 0xffu));
  return out;
}

TEST(ChallengeRecord, RoundTripsThroughBytesAndText) {
  const Challenge::Record records[] = {
      Sample(),
      Challenge::Record{0, "Hospital", 0, 0.0f, "", ""},
      Challenge::Record{std::numeric_limits<uint32_t>::max(), "GameMilitary",
                        std::numeric_limits<int32_t>::max(), 1e30f,
                        std::string(Challenge::kMaxNameBytes, 'z'),
                        EncodeGhostTrack(GhostTrack{"GameMilitary", 1, 1.0f, "Military", {}})},
  };
  for (const Challenge::Record& r : records) {
    std::string error;
    const std::optional<Challenge::Record> back = Challenge::Decode(Challenge::Encode(r), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, r);
    // Bit for bit, the height too.
    EXPECT_EQ(std::bit_cast<uint32_t>(back->height), std::bit_cast<uint32_t>(r.height));
    const std::string text = Challenge::ToText(r);
    EXPECT_EQ(text.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    for (const std::string& form :
         {text, "challenge=" + text, "https://example.org/nana/#challenge=" + text + "\n",
          "  " + text + " \r\n"}) {
      const std::optional<Challenge::Record> read = Challenge::ReadText(form, &error);
      ASSERT_TRUE(read) << error << " in " << form.substr(0, 60);
      EXPECT_EQ(*read, r);
    }
  }
}

TEST(ChallengeRecord, Base64UrlMatchesTheStandardsVectors) {
  // RFC 4648's test vectors, in the URL alphabet without padding.
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {{"", ""},         {"f", "Zg"},         {"fo", "Zm8"},       {"foo", "Zm9v"},
               {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"},
               {"\xfb\xff", "-_8"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Challenge::ToBase64Url(c.bytes), c.text);
    std::string error;
    const std::optional<std::string> back = Challenge::FromBase64Url(c.text, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, c.bytes);
  }
}

TEST(ChallengeRecord, EveryCutAndEveryFlippedBitIsRefused) {
  const std::string bytes = Challenge::Encode(Sample());
  std::string error;
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(Challenge::Decode(bytes.substr(0, n), &error)) << "cut at " << n;
  for (size_t i = 0; i < bytes.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string damaged = bytes;
      damaged[i] = static_cast<char>(damaged[i] ^ (1 << bit));
      EXPECT_FALSE(Challenge::Decode(damaged, &error)) << "byte " << i << " bit " << bit;
    }
  }
}

TEST(ChallengeRecord, RefusesWithTheFaultNamed) {
  const std::string good = Challenge::Encode(Sample());
  auto with = [](auto change) {
    Challenge::Record r = Sample();
    change(r);
    return Challenge::Encode(r);
  };
  std::string newer = good;
  newer[4] = 2;
  std::string bigGhost = good;
  // The ghost's length field: after magic, version, seed, theme, score, height and name.
  const size_t ghostLengthAt = 4 + 1 + 4 + 1 + 9 + 4 + 4 + 1 + 3;
  bigGhost[ghostLengthAt + 2] = 0x7f;
  const struct {
    const char* what;
    std::string bytes;
    const char* fault;
  } cases[] = {
      {"empty", "", "not a challenge"},
      {"a replay's record", "NCREPLAY\x01", "not a challenge"},
      {"another version", newer, "format version 2"},
      {"cut in its checksum", good.substr(0, good.size() - 1), "cut short"},
      {"cut in its ghost", good.substr(0, 60), "cut short"},
      {"bytes after its end", good + "x", "bytes after its end"},
      {"a changed score", [&] { std::string b = good; b[20] ^= 1; return b; }(), "damaged"},
      {"a ghost beyond the bound", Resealed(bigGhost), "more than a run makes"},
      {"an unknown theme", with([](auto& r) { r.theme = "Moon"; }), "theme 'Moon'"},
      {"a scene that is no theme", with([](auto& r) { r.theme = "MainMenu"; }), "not a theme"},
      {"a negative score", with([](auto& r) { r.score = -5; }), "below 0"},
      {"a height of NaN", with([](auto& r) { r.height = std::nanf(""); }), "not a height"},
      {"a negative height", with([](auto& r) { r.height = -1; }), "not a height"},
      {"a name with a control byte", with([](auto& r) { r.name = "A\x1b[2J"; }), "'A\\x1b[2J'"},
      {"a name too long", with([](auto& r) { r.name = std::string(25, 'a'); }), "plain text"},
      {"a ghost that is no track", with([](auto& r) { r.ghost = "NCGHOST junk"; }),
       "ghost cannot be read"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Challenge::Decode(c.bytes, &error)) << c.what;
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
  }
}

TEST(ChallengeRecord, RefusesTextThatIsNoChallenge) {
  const std::string text = Challenge::ToText(Sample());
  std::string otherAlphabet = text;
  otherAlphabet[0] = '+';
  const struct {
    const char* what;
    std::string text;
    const char* fault;
  } cases[] = {
      {"nothing", "  \n", "empty"},
      {"an address without one", "https://example.org/#challenge=", "empty"},
      {"padding", text + "=", "not a challenge (it holds '='"},
      {"the other alphabet", otherAlphabet, "'+' at character 1"},
      {"its last groups lost", text.substr(0, text.size() - text.size() % 4 - 4), "cut short"},
      {"one character left over", text.substr(0, text.size() - text.size() % 4 - 3), "cut short"},
      {"stray bits at its end", "Zh", "damaged at its end"},
      {"far too long", std::string(Challenge::kMaxTextBytes + 1, 'A'), "more than any challenge"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Challenge::ReadText(c.text, &error)) << c.what;
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
  }
}

TEST(ChallengeEnd, SaysWhoGotHigher) {
  const struct {
    int32_t mine, theirs;
    const char* name;
    const char* verdict;
  } cases[] = {
      {150, 123, "", "You climbed 150 \u2014 your friend 123: you win!"},
      {100, 123, "", "You climbed 100 \u2014 your friend 123: your friend wins."},
      {123, 123, "", "You climbed 123 \u2014 your friend 123 too: a tie!"},
      {0, 0, "Ann", "You climbed 0 \u2014 Ann 0 too: a tie!"},
      {99, 100, "Ann", "You climbed 99 \u2014 Ann 100: Ann wins."},
  };
  for (const auto& c : cases) EXPECT_EQ(Challenge::Verdict(c.mine, c.theirs, c.name), c.verdict);
  EXPECT_EQ(Challenge::Offer(123, ""), "Challenge from a friend: beat 123");
  EXPECT_EQ(Challenge::Offer(7, "Ann"), "Challenge from Ann: beat 7");
}

}  // namespace
