#pragma once
// SyncedStore: a store in front of another whose every set is followed, once the inner
// store has kept the value, by a call that copies the kept files somewhere lasting. The
// browser build puts it in front of the FileStore: the file store writes into a folder in
// memory, and the call copies that folder into the browser's IndexedDB.
//
// Contract: reads go straight to the inner store. A set goes to the inner store, then
// calls `afterSet` (when not empty) once, before returning. A get may also write (the
// file store copies a file aside when a read cannot convert); the next set carries that
// along. Neither the inner store nor the call is owned; both must outlive this store.

#include <functional>
#include <string>
#include <utility>

#include "platform/store/store.h"

namespace platform {

class SyncedStore final : public Store {
 public:
  SyncedStore(Store& inner, std::function<void()> afterSet)
      : inner_(inner), afterSet_(std::move(afterSet)) {}

  void SetInt(const std::string& key, int32_t value) override {
    inner_.SetInt(key, value);
    Synced();
  }
  void SetFloat(const std::string& key, float value) override {
    inner_.SetFloat(key, value);
    Synced();
  }
  int32_t GetInt(const std::string& key) const override { return inner_.GetInt(key); }
  float GetFloat(const std::string& key) const override { return inner_.GetFloat(key); }
  bool HasKey(const std::string& key) const override { return inner_.HasKey(key); }

 private:
  void Synced() {
    if (afterSet_) afterSet_();
  }
  Store& inner_;
  std::function<void()> afterSet_;
};

}  // namespace platform
