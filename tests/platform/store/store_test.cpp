// What every Store must do, checked against the in-memory store and the file store (the
// latter also across a reopen), and the process-wide current store.

#include "platform/store/store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "platform/store/file_store.h"
#include "platform/store/memory_store.h"
#include "test_dir.h"

namespace platform {
namespace {

// Runs one contract against the in-memory store and the file store. Most contract tests write
// through store_, call Reopen and then read: for a persistent kind this puts a new object on the
// same folder, so the checks see what the file kept, and for the other kind it does nothing. The
// last tests cover Store::Current, which is state shared by the whole process, so each test that
// installs a store has to take it out again before that store is destroyed.
struct StoreKind {
  const char* name;
  // Opens the store for `dir`; called again to reopen when `persistent`.
  std::function<std::unique_ptr<Store>(const std::filesystem::path& dir)> open;
  // When false, the values live only as long as the object, so Reopen must leave it in place.
  bool persistent;
};

// Names the case in test listings, instead of a dump of its bytes.
void PrintTo(const StoreKind& c, std::ostream* os) {
  *os << c.name;
}

class StoreContractTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override { store_ = GetParam().open(dir_.path()); }

  // Reopens a persistent store so that the checks after it read what the file kept.
  void Reopen() {
    if (!GetParam().persistent) return;
    // Closes the old store first. Assigning alone would open the new one while the old one still
    // existed, with two stores on one folder.
    store_.reset();
    store_ = GetParam().open(dir_.path());
  }

  // Declared before store_ and therefore destroyed after it, so the store closes while its folder
  // still exists.
  testing::TestDir dir_;
  std::unique_ptr<Store> store_;
};

TEST_P(StoreContractTest, PresenceTellsAbsentFromStoredZero) {
  store_->SetInt("zeroInt", 0);
  store_->SetFloat("zeroFloat", 0.0f);
  Reopen();
  EXPECT_FALSE(store_->HasKey("absent"));
  // An absent key reads as 0, just as a stored zero does, so only HasKey can tell them apart.
  EXPECT_EQ(store_->GetInt("absent"), 0);
  EXPECT_EQ(store_->GetFloat("absent"), 0.0f);
  EXPECT_TRUE(store_->HasKey("zeroInt"));
  EXPECT_TRUE(store_->HasKey("zeroFloat"));
  EXPECT_EQ(store_->GetInt("zeroInt"), 0);
  EXPECT_EQ(store_->GetFloat("zeroFloat"), 0.0f);
}

TEST_P(StoreContractTest, KeysAreCaseSensitive) {
  store_->SetInt("Silver", 12);
  Reopen();
  EXPECT_EQ(store_->GetInt("Silver"), 12);
  EXPECT_FALSE(store_->HasKey("silver"));
  EXPECT_FALSE(store_->HasKey("SILVER"));
}

TEST_P(StoreContractTest, LastSetWinsAcrossKinds) {
  store_->SetInt("k", 7);
  // Replaces the integer under the same key. If the kinds were kept apart, the old 7 would still
  // be there for GetInt below.
  store_->SetFloat("k", 2.5f);
  Reopen();
  EXPECT_EQ(store_->GetFloat("k"), 2.5f);
  EXPECT_EQ(store_->GetInt("k"), 0) << "2.5 is no integer";

  store_->SetInt("k", -3);
  Reopen();
  EXPECT_EQ(store_->GetInt("k"), -3);
  EXPECT_TRUE(store_->HasKey("k"));
}

// A value of the other kind reads as its value when the wanted kind holds it exactly.
TEST_P(StoreContractTest, OtherKindReadsWhenItConvertsExactly) {
  struct Case {
    const char* key;
    StoredValue stored;
    // Expected result of GetInt; 0 where the stored value has no exact integer form.
    int32_t asInt;
    float asFloat;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Limits of exact conversion: -2147483648.0f is -2^31, the smallest int32_t, while 2147483648.0f
  // is one past the largest and reads as 0. 16777217 is 2^24 + 1, which a float's 24-bit
  // significand cannot hold, so GetFloat gives 0 and not the neighbour 16777216.
  const Case cases[] = {
      {"wholeFloat", 4321.0f, 4321, 4321.0f},
      {"negativeWholeFloat", -2147483648.0f, std::numeric_limits<int32_t>::min(), -2147483648.0f},
      {"fraction", 43.5f, 0, 43.5f},
      {"beyondInt", 2147483648.0f, 0, 2147483648.0f},
      {"notANumber", nan, 0, nan},
      {"smallInt", int32_t{-7}, -7, -7.0f},
      {"intNoFloatHolds", int32_t{16777217}, 16777217, 0.0f},
  };
  for (const Case& c : cases) {
    if (const float* f = std::get_if<float>(&c.stored)) store_->SetFloat(c.key, *f);
    else store_->SetInt(c.key, std::get<int32_t>(c.stored));
  }
  Reopen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store_->GetInt(c.key), c.asInt);
    // NaN compares unequal to itself, so EXPECT_EQ could not pass for it.
    if (std::isnan(c.asFloat)) {
      EXPECT_TRUE(std::isnan(store_->GetFloat(c.key)));
    } else {
      EXPECT_EQ(store_->GetFloat(c.key), c.asFloat);
    }
  }
}

TEST_P(StoreContractTest, OverwriteKeepsOnlyTheLatestValue) {
  for (int32_t v : {1, 2, 3}) store_->SetInt("Silver", v);
  Reopen();
  EXPECT_EQ(store_->GetInt("Silver"), 3);
}

// Large values would show a detour through float: -123456789 would come back as -123456792.
constexpr int32_t kInts[] = {0,
                             1,
                             -1,
                             12,
                             std::numeric_limits<int32_t>::max(),
                             std::numeric_limits<int32_t>::min(),
                             1 << 30,
                             -123456789};

// Bit patterns, so that NaN payloads and the sign of zero are compared exactly.
constexpr uint32_t kFloatBits[] = {
    0x00000000,  // 0
    0x80000000,  // -0
    0x3f000000,  // 0.5
    0xbf000000,  // -0.5
    0x3dcccccd,  // 0.1
    0x3e99999a,  // 0.3
    0x3eaaaaab,  // 1/3
    0x00000001,  // smallest subnormal
    0x807fffff,  // largest negative subnormal
    0x00800000,  // smallest normal
    0x7f7fffff,  // largest finite
    0xff7fffff,  // most negative finite
    0x47f12065,  // 123456.79
    0x4b800001,  // 16777218, past the exact-integer range
    0x7f800000,  // +infinity
    0xff800000,  // -infinity
    0x7fc00000,  // quiet NaN
    0xffc00000,  // negative quiet NaN
    0x7fa00001,  // NaN with a payload
};

TEST_P(StoreContractTest, ValuesRoundTripExactly) {
  // The prefixes "i" and "f" keep the two tables from sharing keys, which would make the later set
  // replace the earlier.
  for (size_t i = 0; i < std::size(kInts); ++i) store_->SetInt("i" + std::to_string(i), kInts[i]);
  for (size_t i = 0; i < std::size(kFloatBits); ++i) {
    store_->SetFloat("f" + std::to_string(i), std::bit_cast<float>(kFloatBits[i]));
  }
  Reopen();
  for (size_t i = 0; i < std::size(kInts); ++i) {
    EXPECT_EQ(store_->GetInt("i" + std::to_string(i)), kInts[i]);
  }
  for (size_t i = 0; i < std::size(kFloatBits); ++i) {
    const float got = store_->GetFloat("f" + std::to_string(i));
    EXPECT_EQ(std::bit_cast<uint32_t>(got), kFloatBits[i])
        << std::hex << "stored 0x" << kFloatBits[i] << ", got " << got;
  }
}

// Each kind opens through the same signature, so the tests never name a concrete store. The memory
// kind ignores the folder it is given.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StoreContractTest,
    ::testing::Values(StoreKind{"Memory",
                                [](const std::filesystem::path&) -> std::unique_ptr<Store> {
                                  return std::make_unique<MemoryStore>();
                                },
                                false},
                      StoreKind{"File",
                                [](const std::filesystem::path& dir) -> std::unique_ptr<Store> {
                                  return std::make_unique<FileStore>(dir);
                                },
                                true}),
    [](const ::testing::TestParamInfo<StoreKind>& info) { return info.param.name; });

TEST(CurrentStoreTest, DefaultIsAWorkingInMemoryStore) {
  // Null takes out any installed store, so Current falls back to the default one.
  Store::SetCurrent(nullptr);
  Store& store = Store::Current();
  // The default store outlives this test, so the key carries the test's name; a plain "Silver"
  // would break the HasKey check in the next test.
  store.SetInt("CurrentStoreTest.default", 5);
  EXPECT_EQ(Store::Current().GetInt("CurrentStoreTest.default"), 5);
  EXPECT_EQ(&Store::Current(), &store);
}

TEST(CurrentStoreTest, InstalledStoreServesUntilRemoved) {
  Store& fallback = Store::Current();
  MemoryStore mine;
  Store::SetCurrent(&mine);
  Store::Current().SetInt("Silver", 3);
  EXPECT_EQ(mine.GetInt("Silver"), 3);
  // Must happen before mine goes out of scope, because the current store is held by address.
  Store::SetCurrent(nullptr);
  EXPECT_EQ(&Store::Current(), &fallback);
  // Shows that the write went to the installed store and not to the default one as well.
  EXPECT_FALSE(Store::Current().HasKey("Silver"));
}

TEST(CurrentStoreTest, ScopedCurrentNestsAndRestores) {
  Store& fallback = Store::Current();
  MemoryStore outer;
  MemoryStore inner;
  {
    // The guards undo themselves in reverse order, so the end of the inner scope must bring back
    // outer and not the default. Both stores are declared before the guards and outlive them.
    Store::ScopedCurrent use_outer(outer);
    {
      Store::ScopedCurrent use_inner(inner);
      EXPECT_EQ(&Store::Current(), &inner);
    }
    EXPECT_EQ(&Store::Current(), &outer);
  }
  EXPECT_EQ(&Store::Current(), &fallback);
}

}  // namespace
}  // namespace platform
