// The settings file text: what the reader accepts and rejects, and that what the writer
// produces reads back exactly.

#include "platform/store/store_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <random>

namespace platform {
namespace {

// Checks the reader and writer of the settings text on strings alone. File wraps entry text in a
// valid version 1 frame, so a table row can vary just the entry; rows that spoil the frame spell
// it out in full. Rejected rows must give an error fragment and no values, accepted rows exactly
// one value, compared by kind and then by content. The remaining tests pin the written layout, run
// writer output back through the reader, feed it randomly damaged text, and check which keys may
// be stored.
std::string File(const std::string& values) {
  return R"({"version": 1, "values": {)" + values + "}}";
}

struct Rejected {
  const char* name;
  // Owns its text, because many rows build it at run time from File or kValid.
  std::string text;
  const char* error;  // Fragment the error must contain, so that a reader of the log can act.
};

// Names the case in test listings, instead of a dump of its bytes.
void PrintTo(const Rejected& c, std::ostream* os) {
  *os << c.name;
}

class RejectedFileTest : public ::testing::TestWithParam<Rejected> {};

TEST_P(RejectedFileTest, IsRejectedWithAClearReason) {
  const StoreFileParse parsed = ParseStoreFile(GetParam().text);
  EXPECT_FALSE(parsed.ok);
  // No row holds a valid entry inside text that parses as JSON, so there is nothing the reader
  // could keep.
  EXPECT_TRUE(parsed.values.empty());
  EXPECT_NE(parsed.error.find(GetParam().error), std::string::npos) << parsed.error;
}

// Real writer output for the rows that cut or extend it. It stands above the table because objects
// in one source file are initialized in order.
const std::string kValid = SerializeStoreFile({{"Silver", 12}, {"accelerationSesetivity", 0.1f}});

// Range rows sit one step outside the limits: 2147483648 is one above the largest 32-bit integer
// and -2147483649 one below the smallest, while 1e39 exceeds the largest float, about 3.4e38. An
// "int" must also be written as an integer, so 12.0 is refused although it is whole. For float
// bits, "0x7f80000" has seven digits where eight are needed, and "0x7f80000g" has eight characters
// but the last is not hexadecimal.
INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedFileTest,
    ::testing::Values(
        Rejected{"Empty", "", "parse error"}, Rejected{"NotJson", "Silver=12", "parse error"},
        Rejected{"Truncated", kValid.substr(0, kValid.size() / 2), "parse error"},
        Rejected{"TrailingGarbage", kValid + "}", "parse error"},
        Rejected{"InvalidUtf8", File("\"Sil\xffver\": {\"int\": 1}"), "parse error"},
        Rejected{"TopIsArray", "[1]", "expected an object at the top"},
        Rejected{"MissingVersion", R"({"values": {}})", "missing \"version\""},
        Rejected{"NewerVersion", R"({"version": 2, "values": {}})", "version: expected 1, got 2"},
        Rejected{"VersionAsText", R"({"version": "1", "values": {}})", "version: expected 1"},
        Rejected{"MissingValues", R"({"version": 1})", "missing \"values\""},
        Rejected{"ValuesNotObject", R"({"version": 1, "values": []})",
                 "values: expected an object"},
        Rejected{"UnknownTopField", R"({"version": 1, "values": {}, "extra": 0})",
                 "unknown top-level field \"extra\""},
        Rejected{"EntryNotObject", File(R"("Silver": 12)"),
                 "values.\"Silver\": expected an object"},
        Rejected{"EntryEmpty", File(R"("Silver": {})"), "values.\"Silver\": expected an object"},
        Rejected{"EntryBothKinds", File(R"("Silver": {"int": 1, "float": 1})"),
                 "values.\"Silver\": expected an object with exactly one"},
        Rejected{"EntryUnknownKind", File(R"("Silver": {"text": "12"})"),
                 "values.\"Silver\": unknown field \"text\""},
        Rejected{"IntAsText", File(R"("Silver": {"int": "12"})"),
                 "values.\"Silver\".int: expected a 32-bit integer, got \"12\""},
        Rejected{"IntFractional", File(R"("Silver": {"int": 1.5})"), "values.\"Silver\".int"},
        Rejected{"IntWrittenAsReal", File(R"("Silver": {"int": 12.0})"), "values.\"Silver\".int"},
        Rejected{"IntAboveRange", File(R"("Silver": {"int": 2147483648})"), "got 2147483648"},
        Rejected{"IntBelowRange", File(R"("Silver": {"int": -2147483649})"), "got -2147483649"},
        Rejected{"IntNull", File(R"("Silver": {"int": null})"), "got null"},
        Rejected{"FloatAsBool", File(R"("s": {"float": true})"),
                 "values.\"s\".float: expected a number"},
        Rejected{"FloatOutOfRange", File(R"("s": {"float": 1e39})"), "out of the float range"},
        Rejected{"FloatShortHex", File(R"("s": {"float": "0x7f80000"})"), "values.\"s\".float"},
        Rejected{"FloatBadHex", File(R"("s": {"float": "0x7f80000g"})"), "values.\"s\".float"},
        Rejected{"FloatWord", File(R"("s": {"float": "nan"})"), "values.\"s\".float"},
        Rejected{"KeyIsEscapedInError", File(R"("a\"b": {"int": "x"})"), R"(values."a\"b".int)"}),
    [](const ::testing::TestParamInfo<Rejected>& info) { return info.param.name; });

// A number beyond the range of a double spoils its own entry only, wherever it stands.
struct Overflowing {
  const char* name;
  std::string text;
  StoredValues kept;
  const char* error;
};
void PrintTo(const Overflowing& c, std::ostream* os) {
  *os << c.name;
}
class OverflowingFileTest : public ::testing::TestWithParam<Overflowing> {};

TEST_P(OverflowingFileTest, KeepsEveryOtherValue) {
  const Overflowing& c = GetParam();
  const StoreFileParse parsed = ParseStoreFile(c.text);
  EXPECT_FALSE(parsed.ok);
  EXPECT_EQ(parsed.values, c.kept);
  EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverflowingFileTest,
    ::testing::Values(
        Overflowing{"Int", File(R"("SCORE_PREFIX": {"int": 1e400}, "Silver": {"int": 777})"),
                    {{"Silver", 777}},
                    "values.\"SCORE_PREFIX\".int: a number beyond the range of a double"},
        Overflowing{"LongInt",
                    File(R"("Silver": {"int": )" + std::string(400, '9') + R"(}, "a": {"int": 1})"),
                    {{"a", 1}}, "values.\"Silver\".int: a number beyond"},
        Overflowing{"NegativeFloat",
                    File(R"("s": {"float": -1e400}, "t": {"float": 0.5}, "u": {"float": 2e999})"),
                    {{"t", 0.5f}}, "values.\"u\".float: a number beyond the range of a double"},
        Overflowing{"InAnUnknownField",
                    R"({"version": 1, "values": {"Silver": {"int": 12}}, "x": [1e400]})",
                    {{"Silver", 12}}, "unknown top-level field \"x\""},
        Overflowing{"AsVersion", R"({"version": 1e400, "values": {"Silver": {"int": 12}}})", {},
                    "version: expected 1, got a number beyond the range of a double"}),
    [](const ::testing::TestParamInfo<Overflowing>& info) { return info.param.name; });

struct Accepted {
  const char* name;
  std::string text;
  // The kind counts as well as the number, so a row must give an int32_t or a float to match its
  // field.
  StoredValue expected;
};

// Names the case in test listings, instead of a dump of its bytes.
void PrintTo(const Accepted& c, std::ostream* os) {
  *os << c.name;
}

class AcceptedFileTest : public ::testing::TestWithParam<Accepted> {};

// Files edited by hand may say things differently from the writer; each form reads exactly.
TEST_P(AcceptedFileTest, ReadsTheValue) {
  const StoreFileParse parsed = ParseStoreFile(GetParam().text);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  // Guards the dereference of begin() below, which needs at least one element.
  ASSERT_EQ(parsed.values.size(), 1u);
  const StoredValue& got = parsed.values.begin()->second;
  // Kinds must agree before the values are taken out, since std::get throws when the variant holds
  // the other one.
  ASSERT_EQ(got.index(), GetParam().expected.index());
  if (const int32_t* i = std::get_if<int32_t>(&got)) {
    EXPECT_EQ(*i, std::get<int32_t>(GetParam().expected));
  } else {
    // Compares bits because == treats -0.0 and 0.0 as equal, which would let a lost sign pass.
    EXPECT_EQ(std::bit_cast<uint32_t>(std::get<float>(got)),
              std::bit_cast<uint32_t>(std::get<float>(GetParam().expected)));
  }
}

// These forms differ from what the writer produces or sit at a limit. A float may be written as
// the integer 1, and its bits may use capital digits: 0x3F000000 has sign 0 and exponent field
// 126, which gives 2^-1 = 0.5. In the last row "values" comes before "version", so the reader
// cannot depend on field order.
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptedFileTest,
    ::testing::Values(Accepted{"IntMin", File(R"("k": {"int": -2147483648})"),
                               std::numeric_limits<int32_t>::min()},
                      Accepted{"IntMax", File(R"("k": {"int": 2147483647})"),
                               std::numeric_limits<int32_t>::max()},
                      Accepted{"FloatWrittenAsInteger", File(R"("k": {"float": 1})"), 1.0f},
                      Accepted{"FloatDecimalRoundsToNearest", File(R"("k": {"float": 0.1})"), 0.1f},
                      Accepted{"FloatLargestFinite", File(R"("k": {"float": 3.4028235e38})"),
                               std::numeric_limits<float>::max()},
                      Accepted{"FloatNegativeZero", File(R"("k": {"float": -0.0})"), -0.0f},
                      Accepted{"FloatBitsUpperCase", File(R"("k": {"float": "0x3F000000"})"), 0.5f},
                      Accepted{"FloatBitsInfinity", File(R"("k": {"float": "0xff800000"})"),
                               -std::numeric_limits<float>::infinity()},
                      Accepted{"OtherOrderAndSpacing",
                               "\n{\"values\":{\"k\":{\"int\":7}},\n\t\"version\":1}\n",
                               int32_t{7}}),
    [](const ::testing::TestParamInfo<Accepted>& info) { return info.param.name; });

TEST(StoreFileTest, WriterOutputIsReadable) {
  // Listed in byte order, capitals before small letters, which is also the order the expected text
  // has.
  const StoredValues values = {{"NeedPlayBGMusic", 1},
                               {"Silver", 12},
                               {"accelerationSesetivity", 0.1f},
                               {"broken", std::numeric_limits<float>::infinity()}};
  // The layout is compared character by character, with the final newline. 0.1f is written as 0.1,
  // a short decimal that reads back to the same float, and infinity as its bits in a string,
  // because JSON has no number for it.
  EXPECT_EQ(SerializeStoreFile(values), R"({
  "version": 1,
  "values": {
    "NeedPlayBGMusic": {
      "int": 1
    },
    "Silver": {
      "int": 12
    },
    "accelerationSesetivity": {
      "float": 0.1
    },
    "broken": {
      "float": "0x7f800000"
    }
  }
}
)");
}

TEST(StoreFileTest, EmptyStoreWritesAnEmptyValueTable) {
  // Even with no entries the writer has to emit the "values" object, since the reader rejects a
  // file without it.
  const StoreFileParse parsed = ParseStoreFile(SerializeStoreFile({}));
  EXPECT_TRUE(parsed.ok) << parsed.error;
  EXPECT_TRUE(parsed.values.empty());
}

// The shortest-text choice of the writer must never cost a bit; random patterns reach the
// corners (subnormals, values near powers of ten) that a hand-made table misses.
TEST(StoreFileTest, RandomFloatBitPatternsReadBackExactly) {
  // A fixed seed makes each run use the same patterns, so a failure can be repeated.
  std::mt19937 rng(7);
  StoredValues values;
  for (int i = 0; i < 20000; ++i) {
    // Any 32-bit pattern may come up, NaNs and infinities included. The index keeps the keys
    // distinct, so emplace drops nothing.
    values.emplace("f" + std::to_string(i), std::bit_cast<float>(static_cast<uint32_t>(rng())));
  }
  const StoreFileParse parsed = ParseStoreFile(SerializeStoreFile(values));
  ASSERT_TRUE(parsed.ok) << parsed.error;
  ASSERT_EQ(parsed.values.size(), values.size());
  int mismatches = 0;
  for (const auto& [key, value] : values) {
    // Compared as integers because a NaN is unequal even to itself.
    const uint32_t want = std::bit_cast<uint32_t>(std::get<float>(value));
    const uint32_t got = std::bit_cast<uint32_t>(std::get<float>(parsed.values.at(key)));
    // The counter goes up for each mismatch, but only the first five are printed, so a broad
    // failure does not flood the output.
    if (want != got && ++mismatches <= 5) ADD_FAILURE() << std::hex << want << " read as " << got;
  }
  EXPECT_EQ(mismatches, 0);
}

// The reader gets whatever bytes are on the disk; damaged versions of a real file must come
// back as an error, never as an exception or a crash.
TEST(StoreFileTest, DamagedFilesNeverThrow) {
  const std::string original =
      SerializeStoreFile({{"Silver", 12}, {"SCORE_PREFIX", 3000}, {"f", -0.25f}});
  std::mt19937 rng(11);
  for (int round = 0; round < 3000; ++round) {
    // Starts again from the intact text, so damage does not pile up over the rounds and each text
    // is 1 to 4 edits away from a real file.
    std::string text = original;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      // The remainder needs a non-empty text, which the check at the end of each edit ensures for
      // the next one.
      const size_t at = rng() % text.size();
      switch (rng() % 3) {
        case 0:
          text[at] = static_cast<char>(rng());
          break;
        case 1:
          // Asks for 1 to 8 characters; near the end of the text erase just removes what is left.
          text.erase(at, 1 + rng() % 8);
          break;
        default:
          // Inserts one of 11 characters that matter in JSON, which upsets the structure more
          // often than a random byte would. The remainder 11 keeps the literal's terminating null
          // out of the choice.
          text.insert(at, 1, "{}[]\":,0-e."[rng() % 11]);
          break;
      }
      if (text.empty()) text = "x";
    }
    // Some edits leave a valid file, for example one digit turned into another. The test therefore
    // does not demand a failure, only that ok and an empty error go together.
    EXPECT_NO_THROW({
      const StoreFileParse parsed = ParseStoreFile(text);
      EXPECT_EQ(parsed.ok, parsed.error.empty());
    });
  }
}

TEST(StoreFileTest, KeysMustBeValidUtf8) {
  EXPECT_TRUE(IsStorableKey("OPENED_PLAYER_PREFIXGrannyFairy"));
  // The bytes c3 bc form one complete two-byte character. The last check below passes c3 alone, a
  // lead byte without its continuation, which must be refused.
  EXPECT_TRUE(IsStorableKey("Schl\xc3\xbcssel"));
  EXPECT_TRUE(IsStorableKey(""));
  EXPECT_FALSE(IsStorableKey("bad\xff"));
  EXPECT_FALSE(IsStorableKey("\xc3"));
}

}  // namespace
}  // namespace platform
