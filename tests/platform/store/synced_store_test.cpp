// The store in front of the browser build's file store: every set is kept by the inner
// store before the copy is started, once per set; reads start no copy.

#include "platform/store/synced_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/store/memory_store.h"

namespace platform {
namespace {

TEST(SyncedStore, EachSetIsKeptBeforeItsCopyStarts) {
  MemoryStore inner;
  std::string seen;
  SyncedStore store(inner, [&] {
    seen += std::to_string(inner.GetInt("Silver")) + "/" +
            std::to_string(inner.GetFloat("accelerationSesetivity")) + " ";
  });
  store.SetInt("Silver", 20);
  store.SetFloat("accelerationSesetivity", 0.25f);
  EXPECT_EQ(seen, "20/0.000000 20/0.250000 ");
  EXPECT_EQ(store.GetInt("Silver"), 20);
  EXPECT_FLOAT_EQ(store.GetFloat("accelerationSesetivity"), 0.25f);
  EXPECT_TRUE(store.HasKey("Silver"));
  EXPECT_FALSE(store.HasKey("SCORE_PREFIX"));
  EXPECT_EQ(seen, "20/0.000000 20/0.250000 ") << "reads start no copy";
}

TEST(SyncedStore, WithoutACallItIsTheInnerStore) {
  MemoryStore inner;
  SyncedStore store(inner, {});
  store.SetInt("SCORE_PREFIX", 812);
  EXPECT_EQ(inner.GetInt("SCORE_PREFIX"), 812);
}

// A batch is one copy, started after the inner store's batch ended (its one write);
// a batch without a set starts none.
class BatchCountingStore final : public Store {
 public:
  void SetInt(const std::string& key, int32_t value) override { values.SetInt(key, value); }
  int32_t GetInt(const std::string& key) const override { return values.GetInt(key); }
  void SetFloat(const std::string& key, float value) override { values.SetFloat(key, value); }
  float GetFloat(const std::string& key) const override { return values.GetFloat(key); }
  bool HasKey(const std::string& key) const override { return values.HasKey(key); }
  MemoryStore values;
  int open = 0;
  int ended = 0;

 protected:
  void BeginBatch() override { ++open; }
  void EndBatch() override {
    --open;
    ++ended;
  }
};

TEST(SyncedStore, ABatchIsCopiedOnceAfterTheInnerBatchEnded) {
  BatchCountingStore inner;
  std::vector<std::string> copies;
  SyncedStore store(inner, [&] {
    copies.push_back(std::to_string(inner.values.GetInt("Silver")) + "," +
                     std::to_string(inner.values.GetInt("OPENED_PLAYER_PREFIXDefault")) +
                     (inner.open ? " inside a batch" : ""));
  });
  {
    Store::Batch purchase(store);
    store.SetInt("Silver", 1990);
    {
      Store::Batch nested(store);
      store.SetInt("OPENED_PLAYER_PREFIXDefault", 1);
    }
    EXPECT_EQ(inner.open, 1);
    EXPECT_TRUE(copies.empty());
  }
  EXPECT_EQ(inner.ended, 1);
  EXPECT_EQ(copies, std::vector<std::string>{"1990,1"});
  { Store::Batch nothing(store); }
  EXPECT_EQ(copies.size(), 1u);
}

}  // namespace
}  // namespace platform
