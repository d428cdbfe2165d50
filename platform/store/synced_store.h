#pragma once
// SyncedStore: a store in front of another whose every set is followed, once the inner
// store has kept the value, by a call that copies the kept files somewhere lasting. The
// browser build puts it in front of the FileStore: the file store writes into a folder in
// memory, and the call copies that folder into the browser's IndexedDB.
//
// Contract: reads go straight to the inner store. A set goes to the inner store, then
// calls `afterSet` (when not empty) once, before returning. Inside a Store::Batch the
// inner store has a batch of its own open as long, and `afterSet` is called once, after
// the inner batch ended (so after its one write), and only when the batch set something.
// A get may also write (the file store copies a file aside when a read cannot convert);
// the next set carries that along. Neither the inner store nor the call is owned; both
// must outlive this store.

#include <functional>
#include <optional>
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
    Changed();
  }
  void SetFloat(const std::string& key, float value) override {
    inner_.SetFloat(key, value);
    Changed();
  }
  int32_t GetInt(const std::string& key) const override { return inner_.GetInt(key); }
  float GetFloat(const std::string& key) const override { return inner_.GetFloat(key); }
  bool HasKey(const std::string& key) const override { return inner_.HasKey(key); }

 protected:
  void BeginBatch() override {
    if (depth_++ == 0) innerBatch_.emplace(inner_);
  }
  void EndBatch() override {
    if (depth_ == 0 || --depth_ > 0) return;
    innerBatch_.reset();
    if (batched_) {
      batched_ = false;
      Synced();
    }
  }

 private:
  void Changed() {
    if (depth_ > 0) {
      batched_ = true;
    } else {
      Synced();
    }
  }
  void Synced() {
    if (afterSet_) afterSet_();
  }
  Store& inner_;
  std::function<void()> afterSet_;
  int depth_ = 0;
  bool batched_ = false;
  std::optional<Store::Batch> innerBatch_;
};

}  // namespace platform
