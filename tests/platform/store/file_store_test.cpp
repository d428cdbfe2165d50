// The file store on a real folder: the file it leaves, atomic rewrites, corrupt files kept
// aside, leftover temp files, and folders that cannot be written.

#include "platform/store/file_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <set>

#include "platform/log.h"
#include "platform/store/store_file.h"
#include "test_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TestDir;
using testing::WriteText;

// Drives FileStore against real folders and judges it from outside: by the files it leaves, the
// lines LogCapture collects, and what a second store opened on the same folder reads back. The
// shared fixture gives each test its own folder and log capture. Two parameterized suites run
// tables of ways to break the settings file or its folder, each through a callback that acts on
// the path. Order matters there: a bad file must exist before the store opens, while a folder is
// blocked only after a first set has left something to preserve.
std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// Matches by prefix because a stamp follows it in the name. Directory order is unspecified, so
// callers that take element 0 first assert that there is exactly one match.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with("settings.json.corrupt-")) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// Tests copy a fixture to the settings path before opening a store, so moving it aside or
// rewriting it touches the copy and not the shared fixture.
fs::path Fixture(const char* name) {
  return fs::path(NC_TEST_FIXTURES) / "store" / name;
}

// GoogleTest builds a new fixture object for each test, so no file or log line carries over.
// Stores are locals of the test body and therefore close before log_ and dir_ are destroyed.
class FileStoreTest : public ::testing::Test {
 protected:
  // This name and the one below must match what the store itself uses, because tests plant files
  // at these paths before opening it.
  fs::path File() const { return dir_.path() / "settings.json"; }
  fs::path Temp() const { return dir_.path() / "settings.json.tmp"; }

  TestDir dir_;
  LogCapture log_;
};

TEST_F(FileStoreTest, CreatesMissingFoldersAndWritesOnFirstSet) {
  // Two levels are missing, so creating just the last folder would not be enough.
  const fs::path folder = dir_.path() / "a" / "b";
  FileStore store(folder);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_FALSE(fs::exists(folder / "settings.json")) << "nothing to keep before the first set";
  store.SetInt("Silver", 12);
  const StoreFileParse parsed = ParseStoreFile(ReadText(folder / "settings.json"));
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.values, (StoredValues{{"Silver", 12}}));
  // Starting without a file is a normal first run and must not be logged as a problem.
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(FileStoreTest, EverySetIsOnDiskBeforeItReturnsAndNoTempRemains) {
  FileStore store(dir_.path());
  store.SetInt("Silver", 1);
  store.SetFloat("accelerationSesetivity", 0.3f);
  store.SetInt("Silver", 2);
  // Read while the store is still open, so a write put off until the destructor would fail here.
  // Three sets leave two entries, because the second "Silver" replaces the first.
  const StoreFileParse parsed = ParseStoreFile(ReadText(File()));
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.values, (StoredValues{{"Silver", 2}, {"accelerationSesetivity", 0.3f}}));
  // Comparing the whole listing also catches an aside file that should not have been made.
  EXPECT_EQ(Listing(dir_.path()), (std::set<std::string>{"settings.json"}));
  EXPECT_FALSE(store.HasUnsavedChanges());
}

// A batch's sets stay in memory (readable at once) until the outermost batch ends, which
// writes them in one rewrite; a batch that sets nothing writes nothing.
TEST_F(FileStoreTest, ABatchIsOneWriteAtTheEndOfTheOutermostBatch) {
  FileStore store(dir_.path());
  store.SetInt("Silver", 2020);
  const std::string before = ReadText(File());
  {
    Store::Batch purchase(store);
    store.SetInt("Silver", 1990);
    EXPECT_EQ(store.GetInt("Silver"), 1990);
    {
      Store::Batch inner(store);
      store.SetInt("OPENED_PLAYER_PREFIXDefault", 1);
    }
    EXPECT_EQ(ReadText(File()), before) << "an inner batch wrote";
    store.SetInt("ActivePlayerTypeId", 0);
    EXPECT_EQ(ReadText(File()), before) << "a set inside a batch wrote";
    EXPECT_TRUE(store.HasUnsavedChanges());
  }
  const StoreFileParse parsed = ParseStoreFile(ReadText(File()));
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.values, (StoredValues{{"ActivePlayerTypeId", 0},
                                         {"OPENED_PLAYER_PREFIXDefault", 1},
                                         {"Silver", 1990}}));
  EXPECT_FALSE(store.HasUnsavedChanges());
  EXPECT_EQ(Listing(dir_.path()), (std::set<std::string>{"settings.json"}));

  fs::remove(File());
  { Store::Batch nothing(store); }
  EXPECT_FALSE(fs::exists(File())) << "a batch without a set wrote";
}

TEST_F(FileStoreTest, LeftoverTempIsIgnoredAndRemovedAtOpen) {
  {
    // The inner scope closes this store, so the next one opens on a finished file holding 5.
    FileStore store(dir_.path());
    store.SetInt("Silver", 5);
  }
  WriteText(Temp(), "{\"version\": 1, \"values\": {\"Silver\": {\"in");  // A write cut short.
  FileStore store(dir_.path());
  EXPECT_EQ(store.GetInt("Silver"), 5);
  EXPECT_FALSE(fs::exists(Temp()));
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(FileStoreTest, LeftoverTempWithoutAFileStartsEmpty) {
  // This temp file is complete and would parse, so it has to be ignored for its name and not for
  // its content.
  WriteText(Temp(), "{\"version\": 1, \"values\": {\"Silver\": {\"int\": 5}}}");
  FileStore store(dir_.path());
  EXPECT_FALSE(store.HasKey("Silver")) << "a temp file is never a finished write";
  EXPECT_FALSE(fs::exists(Temp()));
}

TEST_F(FileStoreTest, KeyThatIsNotUtf8IsRefusedAndTheFileStaysValid) {
  FileStore store(dir_.path());
  store.SetInt("Silver", 3);
  // The byte 0xff cannot occur in UTF-8. One such key in the file would make the reader reject the
  // whole text, so both setters have to refuse it.
  store.SetInt("bad\xff", 1);
  store.SetFloat("bad\xff", 1.0f);
  EXPECT_FALSE(store.HasKey("bad\xff"));
  // The log shows the byte as the four characters \xff, not raw.
  EXPECT_TRUE(log_.ContainsError("refusing to store setting \"bad\\xff\""));
  // Another write after the refusal shows that the bad key was not left among the values, where it
  // would spoil each later save.
  store.SetInt("Silver", 4);
  FileStore reopened(dir_.path());
  EXPECT_EQ(reopened.GetInt("Silver"), 4);
}

// --- corrupt or unreadable files -------------------------------------------------------

struct BadFile {
  // Becomes part of the test name, so it must be unique in the table and use only letters and
  // digits.
  const char* name;
  // Runs before the store opens and puts something at the settings path, which may be a folder
  // instead of a file.
  std::function<void(const fs::path& file)> make;
  const char* reason;  // Fragment of the error line.
};

// Names the case in test listings, instead of a dump of its bytes.
void PrintTo(const BadFile& c, std::ostream* os) {
  *os << c.name;
}

// Adds the parameter through WithParamInterface because FileStoreTest already derives from Test;
// TestWithParam would bring in that base a second time.
class BadFileTest : public FileStoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, IsMovedAsideLoggedAndTheStoreStartsEmpty) {
  GetParam().make(File());
  // Checked before the store opens, since opening moves the entry away. The Directory case has no
  // bytes of its own to compare.
  const bool was_file = fs::is_regular_file(File());
  const std::string original = was_file ? ReadText(File()) : std::string();

  FileStore store(dir_.path());

  EXPECT_FALSE(store.HasKey("Silver"));
  const std::vector<fs::path> aside = AsideFiles(dir_.path());
  // An assertion and not an expectation, because the lines below index aside[0].
  ASSERT_EQ(aside.size(), 1u);
  if (was_file) {
    EXPECT_EQ(ReadText(aside[0]), original) << "the bad file is kept as it was";
  }
  EXPECT_FALSE(fs::exists(File()));
  ASSERT_EQ(log_.Lines().size(), 1u);
  EXPECT_TRUE(log_.ContainsError(File().string() + " not used"));
  EXPECT_TRUE(log_.ContainsError("moved it aside to " + aside[0].string()));
  EXPECT_TRUE(log_.ContainsError(GetParam().reason)) << log_.Lines()[0].text;
  // With unsigned char, a raw 0x9b is reported as 155 and not as -101. The range also excludes
  // line breaks, so one problem stays one log line.
  for (const unsigned char c : log_.Lines()[0].text) {
    EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "raw byte " << int(c) << " in the log line";
  }

  // The store must remain usable after the bad start: this set writes a new file, and the aside
  // count staying at 1 shows that the reopen accepted it.
  store.SetInt("Silver", 7);
  FileStore reopened(dir_.path());
  EXPECT_EQ(reopened.GetInt("Silver"), 7);
  EXPECT_EQ(AsideFiles(dir_.path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadFileTest,
    ::testing::Values(
        BadFile{"Garbage", [](const fs::path& f) { WriteText(f, "\x01\x02 not json"); },
                "corrupt: not valid JSON: parse error"},
        BadFile{"Empty", [](const fs::path& f) { WriteText(f, ""); }, "corrupt"},
        BadFile{"Torn",
                [](const fs::path& f) {
                  const std::string text = SerializeStoreFile({{"Silver", 12}});
                  WriteText(f, text.substr(0, text.size() - 3));
                },
                "corrupt"},
        BadFile{"WrongTypedEntry",
                [](const fs::path& f) {
                  WriteText(f, R"({"version": 1, "values": {"Silver": {"int": "lots"}}})");
                },
                "values.\"Silver\".int: expected a 32-bit integer, got \"lots\""},
        BadFile{"NewerVersion",
                [](const fs::path& f) { WriteText(f, R"({"version": 9, "values": {}})"); },
                "version: expected 1, got 9"},
        BadFile{"TooDeep", [](const fs::path& f) { fs::copy_file(Fixture("deep.json"), f); },
                "corrupt: not valid JSON: arrays and objects nest deeper than 64 levels"},
        BadFile{"RawBytes", [](const fs::path& f) { fs::copy_file(Fixture("raw_bytes.json"), f); },
                "last read: '1, \\x9b'"},
        BadFile{"Directory",
                [](const fs::path& f) {
                  fs::create_directory(f);
                  WriteText(f / "inside", "x");
                },
                "unreadable: it is a folder, not a regular file"},
        // Opened for reading, a FIFO without a writer would hold the launch for ever.
        BadFile{"Fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
                "unreadable: it is a FIFO, not a regular file"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

TEST_F(FileStoreTest, LaterCorruptFileNeverOverwritesAnEarlierOne) {
  // The two opens follow each other within moments, so an aside name built from a coarse time
  // alone could repeat and replace the first file.
  WriteText(File(), "first");
  { FileStore store(dir_.path()); }
  WriteText(File(), "second");
  { FileStore store(dir_.path()); }
  // Collects contents and not names: the order of the two files does not matter, and an
  // overwritten first file would leave a single element.
  std::set<std::string> kept;
  for (const fs::path& p : AsideFiles(dir_.path())) kept.insert(ReadText(p));
  EXPECT_EQ(kept, (std::set<std::string>{"first", "second"}));
}

// When a corrupt file cannot be moved aside, writing over it would lose it: the store keeps
// its values in memory instead. Made real with a path that fits the file's name but not the
// longer aside name (the kernel's path length limit), which also holds for root.
TEST_F(FileStoreTest, CorruptFileThatCannotBeMovedAsideIsNotOverwritten) {
  // A folder path of this length leaves room for "/settings.json.tmp" but not for
  // "/settings.json.corrupt-<stamp>".
  const size_t target = PATH_MAX - 30;
  // PATH_MAX counts the terminating null, so a folder of PATH_MAX - 30 characters leaves 29 for
  // the rest. "/settings.json.tmp" takes 18 and fits, while "/settings.json.corrupt-" takes 23
  // before its stamp. Each round adds 201 characters, separator included. The subtraction is
  // unsigned, so the starting path must be shorter than the target.
  fs::path folder = dir_.path();
  while (target - folder.string().size() > 256) folder /= std::string(200, 'd');
  // When the loop has run, 56 to 256 characters are still wanted. Taking one off for the separator
  // gives a last name of 55 to 255 characters, within the usual 255-byte limit for one name, and
  // the path ends exactly at the target length.
  folder /= std::string(target - folder.string().size() - 1, 'e');
  ASSERT_NO_THROW(fs::create_directories(folder));
  const fs::path file = folder / "settings.json";
  WriteText(file, "corrupt");
  // Proves that the file itself can be reached at this path length, so the failure checked below
  // comes from the longer aside name.
  ASSERT_EQ(ReadText(file), "corrupt");

  FileStore store(folder);
  EXPECT_TRUE(log_.ContainsError("cannot move it aside"));
  store.SetInt("Silver", 1);
  EXPECT_EQ(ReadText(file), "corrupt");
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_EQ(store.GetInt("Silver"), 1);
}

// --- folders that cannot be written --------------------------------------------------

// Each way breaks writing in the store's folder for real, for root too, and undoes it.
struct WriteBlock {
  const char* name;
  // Returns false when this way cannot block writes here (chmod does not stop root).
  std::function<bool(const fs::path& folder)> block;
  // Has to let the store write again, but may leave no folder at all; the store must then create
  // it anew.
  std::function<void(const fs::path& folder)> unblock;
  const char* reason;
};

// Names the case in test listings, instead of a dump of its bytes.
void PrintTo(const WriteBlock& c, std::ostream* os) {
  *os << c.name;
}

// Tries a real write because permission bits alone do not tell what root may do. The temporary
// stream closes at the end of its statement, before the probe is removed, and removing a probe
// that was never created is not an error.
bool CanCreateFileIn(const fs::path& folder) {
  const fs::path probe = folder / "probe";
  const bool created = std::ofstream(probe).good();
  fs::remove(probe);
  return created;
}

class UnwritableFolderTest : public FileStoreTest,
                             public ::testing::WithParamInterface<WriteBlock> {
 protected:
  // A subfolder, because the blocks lock or replace the whole folder and dir_ itself must stay
  // usable.
  fs::path Folder() const { return dir_.path() / "data"; }
};

TEST_P(UnwritableFolderTest, KeepsValuesInMemoryLogsOnceAndRecovers) {
  // Held by pointer so that the store can be closed in mid-test, before another one opens the same
  // folder.
  auto store = std::make_unique<FileStore>(Folder());
  store->SetInt("a", 1);
  const std::string before = ReadText(Folder() / "settings.json");
  if (!GetParam().block(Folder())) GTEST_SKIP() << GetParam().name << " does not block writes here";

  // Two failing sets in a row: both values must stay readable, the log must gain one line and not
  // two, and the recovery message later has to count 2.
  store->SetInt("b", 2);
  store->SetFloat("c", 0.5f);
  EXPECT_EQ(store->GetInt("b"), 2);
  EXPECT_EQ(store->GetFloat("c"), 0.5f);
  EXPECT_TRUE(store->HasUnsavedChanges());
  ASSERT_EQ(log_.Lines().size(), 1u) << "one error line per failure streak";
  const LogLine& error = log_.Lines()[0];
  EXPECT_EQ(error.level, LogLevel::Error);
  EXPECT_NE(error.text.find("cannot save settings to " + (Folder() / "settings.json").string()),
            std::string::npos)
      << error.text;
  EXPECT_NE(error.text.find(GetParam().reason), std::string::npos) << error.text;

  GetParam().unblock(Folder());
  // Only the read-only folder still has its old file here; the other way deleted it along with the
  // folder. The comparison must come before the next set, which rewrites the file.
  if (fs::exists(Folder() / "settings.json")) {
    EXPECT_EQ(ReadText(Folder() / "settings.json"), before) << "the old file stays whole";
  }
  log_.Clear();
  // One successful set has to save everything held in memory, so b and c reach the disk together
  // with d. The reopened store below checks this.
  store->SetInt("d", 4);
  EXPECT_FALSE(store->HasUnsavedChanges());
  EXPECT_TRUE(log_.Contains("settings saved to " + (Folder() / "settings.json").string() +
                            " again after 2 failed writes"));
  store.reset();

  FileStore reopened(Folder());
  EXPECT_EQ(reopened.GetInt("a"), 1);
  EXPECT_EQ(reopened.GetInt("b"), 2);
  EXPECT_EQ(reopened.GetFloat("c"), 0.5f);
  EXPECT_EQ(reopened.GetInt("d"), 4);
  EXPECT_FALSE(fs::exists(Folder() / "settings.json.tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, UnwritableFolderTest,
    ::testing::Values(
        WriteBlock{"ReadOnlyFolder",
                   [](const fs::path& folder) {
                     // Read and execute without write still allow listing and lookups but not new
                     // entries. The probe then decides, since root can create files regardless.
                     fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
                     return !CanCreateFileIn(folder);
                   },
                   [](const fs::path& folder) { fs::permissions(folder, fs::perms::owner_all); },
                   "Permission denied"},
        WriteBlock{"FolderReplacedByAFile",
                   [](const fs::path& folder) {
                     // With a regular file in the folder's place, any path below it fails for root
                     // as well, so no probe is needed before returning true.
                     fs::remove_all(folder);
                     WriteText(folder, "not a folder");
                     return true;
                   },
                   [](const fs::path& folder) { fs::remove(folder); }, "Not a directory"}),
    [](const ::testing::TestParamInfo<WriteBlock>& info) { return info.param.name; });

TEST_F(FileStoreTest, FolderThatCannotBeCreatedIsLoggedAtOpenAndRetried) {
  // The settings folder would lie below a regular file, so creating it fails whatever the user's
  // rights are.
  const fs::path blocker = dir_.path() / "file";
  WriteText(blocker, "x");
  const fs::path folder = blocker / "data";
  FileStore store(folder);
  EXPECT_TRUE(log_.ContainsError("cannot create settings folder " + folder.string()));
  store.SetInt("Silver", 9);
  EXPECT_EQ(log_.Lines().size(), 1u) << "the failing write continues the streak from open";

  // Now neither "file" nor "file/data" exists. The next set must create both levels and also save
  // Silver, which was held in memory since the failed write.
  fs::remove(blocker);
  store.SetInt("SCORE_PREFIX", 100);
  EXPECT_TRUE(log_.Contains("settings saved to " + (folder / "settings.json").string()));
  FileStore reopened(folder);
  EXPECT_EQ(reopened.GetInt("Silver"), 9);
  EXPECT_EQ(reopened.GetInt("SCORE_PREFIX"), 100);
}

TEST_F(FileStoreTest, ValuesStillUnsavedAtCloseAreReportedLost) {
  const fs::path folder = dir_.path() / "data";
  {
    FileStore store(folder);
    // Replaced after the open succeeded, so it is the set that fails and leaves an unsaved value.
    fs::remove_all(folder);
    WriteText(folder, "not a folder");
    store.SetInt("Silver", 9);
    // Drops the error of the failed set, so what the log holds afterwards comes from the
    // destructor at the end of this scope.
    log_.Clear();
  }
  EXPECT_TRUE(log_.ContainsError("are lost"));
}

// --- values of the wrong kind, partly bad files, a folder at the temp name ----------------

TEST_F(FileStoreTest, WrongKindThatConvertsExactlyReadsAsItsValue) {
  fs::copy_file(Fixture("score_as_float.json"), File());
  FileStore store(dir_.path());
  EXPECT_EQ(store.GetInt("SCORE_PREFIX"), 4321);
  EXPECT_EQ(store.GetFloat("Silver"), 50.0f);
  // An exact conversion is not damage, so it causes neither a log line nor an aside file.
  EXPECT_TRUE(log_.Lines().empty());
  EXPECT_TRUE(AsideFiles(dir_.path()).empty());
}

TEST_F(FileStoreTest, WrongKindThatDoesNotConvertIsLoggedAndKeptAside) {
  fs::copy_file(Fixture("score_as_fraction.json"), File());
  const std::string original = ReadText(File());
  FileStore store(dir_.path());
  EXPECT_EQ(store.GetInt("SCORE_PREFIX"), 0);
  // Repeats the read on purpose: it must give 0 again without adding a second log line.
  EXPECT_EQ(store.GetInt("SCORE_PREFIX"), 0);
  ASSERT_EQ(log_.Lines().size(), 1u) << "logged once per key";
  EXPECT_TRUE(log_.ContainsError(
      "setting \"SCORE_PREFIX\" holds the float 43.5, which is not a 32-bit integer"));
  const std::vector<fs::path> aside = AsideFiles(dir_.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(log_.ContainsError("kept in " + aside[0].string()));
  // Replaces the entry that held 43.5, so from here on only the aside file still has that value.
  store.SetInt("SCORE_PREFIX", 10);
  EXPECT_EQ(ReadText(aside[0]), original) << "the next set loses nothing";
  EXPECT_EQ(store.GetInt("Silver"), 50);
}

TEST_F(FileStoreTest, PartlyBadFileKeepsEveryValidValue) {
  fs::copy_file(Fixture("partly_bad.json"), File());
  const std::string original = ReadText(File());
  {
    FileStore store(dir_.path());
    EXPECT_EQ(store.GetInt("Silver"), 120);
    EXPECT_EQ(store.GetInt("OPENED_PLAYER_PREFIXHell"), 1);
    EXPECT_FALSE(store.HasKey("SCORE_PREFIX"));
    EXPECT_FALSE(store.HasKey("accelerationSesetivity"));
    ASSERT_EQ(log_.Lines().size(), 1u);
    const std::string& line = log_.Lines()[0].text;
    // All fragments must be in the same line, so that one message gives the full account. The "2
    // valid values" are the two read above.
    for (const char* part :
         {"is partly corrupt", "values.\"SCORE_PREFIX\".int: expected a 32-bit integer",
          "values.\"accelerationSesetivity\".float", "unknown top-level field \"note\"",
          "kept its 2 valid values", "moved the original aside"}) {
      EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
    }
    const std::vector<fs::path> aside = AsideFiles(dir_.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(aside[0]), original);
  }
  // Written back at once, so a launch that changes nothing keeps them too.
  log_.Clear();
  FileStore reopened(dir_.path());
  EXPECT_EQ(reopened.GetInt("Silver"), 120);
  EXPECT_EQ(reopened.GetInt("OPENED_PLAYER_PREFIXHell"), 1);
  // An empty log shows that the rewritten file has no bad entries left, so the damage is reported
  // once and not at each launch.
  EXPECT_TRUE(log_.Lines().empty());
}

// One number beyond a double's range costs its own entry, not the progress around it.
TEST_F(FileStoreTest, ANumberBeyondTheDoubleRangeCostsOnlyItsEntry) {
  fs::copy_file(Fixture("number_beyond_double.json"), File());
  FileStore store(dir_.path());
  EXPECT_EQ(store.GetInt("SCORE_PREFIX"), 5000);
  EXPECT_EQ(store.GetInt("Silver"), 777);
  EXPECT_EQ(store.GetInt("OPENED_PLAYER_PREFIXMilitary"), 1);
  EXPECT_FALSE(store.HasKey("accelerationSesetivity"));
  EXPECT_TRUE(log_.ContainsError(
      "values.\"accelerationSesetivity\".float: a number beyond the range of a double"));
  EXPECT_TRUE(log_.ContainsError("kept its 3 valid values"));
}

// What a second copy of the game starts from: the file's values, the folder left as it was.
TEST_F(FileStoreTest, ReadValuesReadsTheFileAndChangesNothing) {
  std::string error = "stale";
  EXPECT_TRUE(FileStore::ReadValues(dir_.path(), &error).empty());
  EXPECT_EQ(error, "");

  fs::copy_file(Fixture("partly_bad.json"), File());
  const std::string original = ReadText(File());
  EXPECT_EQ(FileStore::ReadValues(dir_.path(), &error),
            (StoredValues{{"OPENED_PLAYER_PREFIXHell", 1}, {"Silver", 120}}));
  EXPECT_NE(error.find(File().string() + " is partly corrupt: "), std::string::npos) << error;
  EXPECT_EQ(ReadText(File()), original);
  EXPECT_EQ(Listing(dir_.path()), (std::set<std::string>{"settings.json"}));
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(FileStoreTest, FolderAtTheTempNameIsMovedAsideAndSavingWorks) {
  for (const bool atOpen : {true, false}) {
    SCOPED_TRACE(atOpen ? "there at open" : "made after open");
    // Each round gets its own folder, because the first one leaves a settings file and an aside
    // folder behind.
    TestDir dir;
    const fs::path temp = dir.path() / "settings.json.tmp";
    auto makeBlocker = [&] {
      // A folder at this path cannot be opened for writing as a file, and its content keeps a
      // plain remove from clearing it.
      fs::create_directory(temp);
      WriteText(temp / "keep", "x");
    };
    if (atOpen) makeBlocker();
    FileStore store(dir.path());
    // In this round the open finds nothing wrong, so the first set has to deal with the folder
    // itself.
    if (!atOpen) makeBlocker();
    store.SetInt("Silver", 3);
    EXPECT_FALSE(store.HasUnsavedChanges());
    FileStore reopened(dir.path());
    EXPECT_EQ(reopened.GetInt("Silver"), 3);
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      // The aside name keeps the ".tmp" part, so AsideFiles, which looks for
      // "settings.json.corrupt-", would not find it.
      if (entry.path().filename().string().starts_with("settings.json.tmp.corrupt-"))
        kept = ReadText(entry.path() / "keep") == "x";
    }
    EXPECT_TRUE(kept) << "what was in the folder is moved, not deleted";
    EXPECT_TRUE(log_.ContainsError("was not a regular file and blocked saving"));
  }
}

}  // namespace
}  // namespace platform
