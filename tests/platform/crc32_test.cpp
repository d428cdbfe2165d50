// The checksum of the game's small files must be the standard CRC-32, so that a file made
// by one build (or by another tool, as the browser test's own encoder of challenges) reads
// in another.
#include "platform/crc32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Crc32Test, KnownAnswers) {
  struct Case {
    std::string bytes;
    uint32_t crc;
  };
  for (const Case& c : {Case{"", 0x00000000u}, Case{"123456789", 0xCBF43926u},
                        Case{std::string("\0", 1), 0xD202EF8Du},
                        Case{"The quick brown fox jumps over the lazy dog", 0x414FA339u}})
    EXPECT_EQ(platform::Crc32(c.bytes), c.crc) << '"' << c.bytes << '"';
}

}  // namespace
