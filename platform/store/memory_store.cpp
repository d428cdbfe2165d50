#include "platform/store/memory_store.h"

namespace platform {
namespace {

template <typename T>
T GetOrZero(const StoredValues& values, const std::string& key) {
  auto it = values.find(key);
  if (it == values.end()) return T{};
  const T* value = std::get_if<T>(&it->second);
  return value ? *value : T{};
}

}  // namespace

int32_t MemoryStore::GetInt(const std::string& key) const {
  return GetOrZero<int32_t>(values_, key);
}

float MemoryStore::GetFloat(const std::string& key) const {
  return GetOrZero<float>(values_, key);
}

}  // namespace platform
