#pragma once
// CRC-32 (the zlib / PNG polynomial, reflected, 0xEDB88320): the checksum the game's own
// small files carry (ghost tracks, challenges) to tell damage from a value. Its own table,
// so that code built without zlib (the game library, the browser) has it too; equal to
// zlib's crc32() for the same bytes.
#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

namespace crc32_detail {
constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
inline constexpr std::array<uint32_t, 256> kTable = MakeTable();
}  // namespace crc32_detail

inline uint32_t Crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = crc32_detail::kTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace platform
