// libFuzzer target for a friend's challenge (meta/challenge.h), which arrives from outside
// in an address's fragment or a file. Built by `make fuzz`; see tests/fuzz/README.md.
//
// The input is read three ways: as a record's bytes; as a record's body with its checksum
// made right (so the field checks and the ghost's decoding are reached, not only the
// checksum); and as a text form. Besides not crashing: a refusal says why in a bounded,
// printable line; a record accepted from bytes encodes back to the same bytes, and one
// accepted from text reads back the same from its own text form.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "meta/challenge.h"

namespace {

uint32_t Crc32(std::string_view bytes) {
  uint32_t c = 0xffffffffu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xffffffffu;
}

void CheckRefusal(const std::string& error) {
  if (error.empty() || error.size() > 600) std::abort();
  for (const unsigned char c : error)
    if (c < 0x20 || c >= 0x7f) std::abort();
}

void FromBytes(const std::string& bytes) {
  std::string error;
  if (const std::optional<Challenge::Record> r = Challenge::Decode(bytes, &error)) {
    if (Challenge::Encode(*r) != bytes) std::abort();
  } else {
    CheckRefusal(error);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  FromBytes(input);
  std::string sealed = input;
  const uint32_t crc = Crc32(sealed);
  for (int i = 0; i < 4; ++i) sealed.push_back(static_cast<char>((crc >> (8 * i)) & 0xffu));
  FromBytes(sealed);
  std::string error;
  if (const std::optional<Challenge::Record> r = Challenge::ReadText(input, &error)) {
    const std::optional<Challenge::Record> again = Challenge::ReadText(Challenge::ToText(*r), &error);
    if (!again || !(*again == *r)) std::abort();
  } else {
    CheckRefusal(error);
  }
  return 0;
}
