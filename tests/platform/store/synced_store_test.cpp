// The store in front of the browser build's file store: every set is kept by the inner
// store before the copy is started, once per set; reads start no copy.

#include "platform/store/synced_store.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace platform
