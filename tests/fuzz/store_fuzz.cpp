// libFuzzer target for the settings file reader, which reads whatever is on the disk.
// Not part of the default build; from the repository root, for example:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I.
//       tests/fuzz/store_fuzz.cpp platform/store/store_file.cpp -o store_fuzz
//
// Besides not crashing, a file the reader accepts must survive a write and a read unchanged.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/store/store_file.h"

namespace {

bool SameBits(const platform::StoredValue& a, const platform::StoredValue& b) {
  if (a.index() != b.index()) return false;
  if (const int32_t* i = std::get_if<int32_t>(&a)) return *i == std::get<int32_t>(b);
  return std::bit_cast<uint32_t>(std::get<float>(a)) == std::bit_cast<uint32_t>(std::get<float>(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view contents(reinterpret_cast<const char*>(data), size);
  const platform::StoreFileParse first = platform::ParseStoreFile(contents);
  if (!first.ok) return 0;
  const platform::StoreFileParse second =
      platform::ParseStoreFile(platform::SerializeStoreFile(first.values));
  if (!second.ok || second.values.size() != first.values.size()) std::abort();
  for (const auto& [key, value] : first.values) {
    auto it = second.values.find(key);
    if (it == second.values.end() || !SameBits(value, it->second)) std::abort();
  }
  return 0;
}
