#pragma once
// MemoryStore: stored settings kept in memory only, for tests and as the default store.
// Also defines the value table that the settings file reads and writes.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/store/store.h"

namespace platform {

// One stored value: its kind is the alternative held.
using StoredValue = std::variant<int32_t, float>;
// All stored values by key, ordered so that the settings file lists them in a stable order.
using StoredValues = std::map<std::string, StoredValue, std::less<>>;

// `value` read as T: the value itself, or one of the other kind that T holds exactly;
// nullopt when it does not convert exactly.
std::optional<int32_t> ExactInt(const StoredValue& value);
std::optional<float> ExactFloat(const StoredValue& value);

class MemoryStore final : public Store {
 public:
  MemoryStore() = default;
  explicit MemoryStore(StoredValues values) : values_(std::move(values)) {}

  void SetInt(const std::string& key, int32_t value) override { values_[key] = value; }
  int32_t GetInt(const std::string& key) const override;
  void SetFloat(const std::string& key, float value) override { values_[key] = value; }
  float GetFloat(const std::string& key) const override;
  bool HasKey(const std::string& key) const override { return values_.contains(key); }

  const StoredValues& Values() const { return values_; }
  // The stored value of `key`, or null.
  const StoredValue* Find(const std::string& key) const;

 private:
  StoredValues values_;
};

}  // namespace platform
