/*
 * Answers reads of stored settings from an ordered map, converting between the two number kinds
 * only when nothing is lost and otherwise giving zero.
 */
#include "platform/store/memory_store.h"

#include <cmath>

namespace platform {

std::optional<int32_t> ExactInt(const StoredValue& value) {
  if (const int32_t* i = std::get_if<int32_t>(&value)) return *i;
  const float f = std::get<float>(value);
  // Both bounds are powers of two, so the comparisons are exact; NaN fails them.
  if (!(f >= -2147483648.0f && f < 2147483648.0f) || f != std::trunc(f)) return std::nullopt;
  return static_cast<int32_t>(f);
}

std::optional<float> ExactFloat(const StoredValue& value) {
  if (const float* f = std::get_if<float>(&value)) return *f;
  const int32_t i = std::get<int32_t>(value);
  const float f = static_cast<float>(i);
  // A double holds every 32-bit integer, so this compares without rounding: 16777217 becomes
  // 16777216.0f and gives nullopt, whereas comparing i with f directly would round i the same way
  // and match.
  if (static_cast<double>(f) != static_cast<double>(i)) return std::nullopt;
  return f;
}

const StoredValue* MemoryStore::Find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

int32_t MemoryStore::GetInt(const std::string& key) const {
  const StoredValue* v = Find(key);
  return v ? ExactInt(*v).value_or(0) : 0;
}

float MemoryStore::GetFloat(const std::string& key) const {
  const StoredValue* v = Find(key);
  return v ? ExactFloat(*v).value_or(0.0f) : 0.0f;
}

}  // namespace platform
