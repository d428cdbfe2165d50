// libFuzzer target for the settings file reader, which reads whatever is on the disk.
// Built by `make fuzz` (clang, address and undefined sanitizers); see tests/fuzz/README.md.
//
// Besides not crashing: whatever the reader keeps of a file (all of a good file, the valid
// entries of a partly bad one) must survive a write and a read unchanged, and what it
// writes must read back as a good file.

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
  if (first.ok != first.error.empty()) std::abort();
  if (first.values.empty()) return 0;
  for (const auto& [key, value] : first.values)
    if (!platform::IsStorableKey(key)) std::abort();
  const platform::StoreFileParse second =
      platform::ParseStoreFile(platform::SerializeStoreFile(first.values));
  if (!second.ok || second.values.size() != first.values.size()) std::abort();
  for (const auto& [key, value] : first.values) {
    auto it = second.values.find(key);
    if (it == second.values.end() || !SameBits(value, it->second)) std::abort();
  }
  return 0;
}
