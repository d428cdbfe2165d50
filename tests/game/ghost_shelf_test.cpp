// Where ghost tracks are kept and how a run's path is sampled: a better run replaces the
// kept track and a worse one does not, damaged bytes are set aside rather than lost, the
// folder shelf writes whole files and stays inside its folder, and the recorder samples
// on the run's own clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "ghost/ghost_folder_shelf.h"
#include "ghost/ghost_recorder.h"
#include "ghost/ghost_source.h"

namespace {

using ::testing::HasSubstr;

GhostTrack Track(int32_t score, std::string theme = "Sky") {
  GhostTrack t;
  t.theme = std::move(theme);
  t.granny = "GrannySky";
  t.score = score;
  t.height = static_cast<float>(score) + 0.5f;
  for (int i = 0; i < 20; ++i)
    t.samples.push_back({i / 10.0f, 0.5f * static_cast<float>(i % 4), static_cast<float>(i) * 0.25f});
  return t;
}

// A shelf whose writes fail (a full disk), for what must then stay as it was.
class FailingShelf final : public GhostShelf {
 public:
  std::optional<std::string> Read(const std::string& n, std::string* e) override { return inner.Read(n, e); }
  bool Write(const std::string&, const std::string&, std::string* e) override {
    *e = "write: No space left on device";
    return false;
  }
  bool Remove(const std::string& n, std::string* e) override { return inner.Remove(n, e); }
  std::vector<std::string> Names() override { return inner.Names(); }
  MemoryGhostShelf inner;
};

TEST(GhostKeeping, ABetterRunReplacesTheKeptTrackAndAWorseOrEqualOneDoesNot) {
  const std::string name = Ghost::BestTrackName("Sky");
  EXPECT_EQ(name, "best-Sky.ncghost");
  EXPECT_EQ(Ghost::DailyTrackName(20822), "daily-20822.ncghost");
  MemoryGhostShelf shelf;
  std::string error;
  const struct {
    int32_t score;
    bool kept;
    int32_t after;
  } runs[] = {{40, true, 40}, {39, false, 40}, {40, false, 40}, {41, true, 41}, {0, false, 41}};
  for (const auto& run : runs) {
    EXPECT_EQ(Ghost::KeepIfBetter(shelf, name, Track(run.score), &error), run.kept) << run.score;
    EXPECT_EQ(error, "") << run.score;
    const std::optional<GhostTrack> kept = Ghost::ReadKept(shelf, name, &error);
    ASSERT_TRUE(kept) << error;
    EXPECT_EQ(kept->score, run.after);
  }
  EXPECT_EQ(shelf.Names(), std::vector<std::string>{name});
  EXPECT_FALSE(Ghost::ReadKept(shelf, Ghost::BestTrackName("Hell"), &error));
  EXPECT_EQ(error, "") << "none kept is no fault";
}

TEST(GhostKeeping, DamagedBytesAreSetAsideNotLostAndAFailedWriteKeepsTheOldTrack) {
  const std::string name = Ghost::BestTrackName("Sky");
  MemoryGhostShelf shelf;
  std::string damaged = EncodeGhostTrack(Track(500));
  damaged[damaged.size() / 2] ^= 0x10;
  shelf.kept[name] = damaged;
  std::string error;
  EXPECT_FALSE(Ghost::ReadKept(shelf, name, &error));
  EXPECT_THAT(error, HasSubstr(name));
  EXPECT_THAT(error, HasSubstr("damaged"));
  // A damaged track is beaten by any run, and its bytes stay beside it.
  EXPECT_TRUE(Ghost::KeepIfBetter(shelf, name, Track(3), &error)) << error;
  EXPECT_EQ(shelf.kept[name + ".unreadable"], damaged);
  EXPECT_EQ(Ghost::ReadKept(shelf, name, &error)->score, 3);

  FailingShelf failing;
  failing.inner.kept[name] = EncodeGhostTrack(Track(7));
  EXPECT_FALSE(Ghost::KeepIfBetter(failing, name, Track(8), &error));
  EXPECT_THAT(error, HasSubstr("No space"));
  EXPECT_EQ(Ghost::ReadKept(failing.inner, name, &error)->score, 7);
  // Damaged bytes that cannot be set aside are not overwritten either.
  failing.inner.kept[name] = damaged;
  EXPECT_FALSE(Ghost::KeepIfBetter(failing, name, Track(8), &error));
  EXPECT_EQ(failing.inner.kept[name], damaged);
}

class FolderShelfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(NC_TEST_BINARY_DIR) / "ghost-shelf" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(FolderShelfTest, KeepsWholeFilesInItsFolderAndTellsAfterEachChange) {
  int changes = 0;
  FolderGhostShelf shelf(dir_ / "ghosts", [&] { ++changes; });
  std::string error;
  EXPECT_FALSE(shelf.Read("best-Sky.ncghost", &error)) << "the folder is made at the first write";
  EXPECT_EQ(error, "");
  EXPECT_TRUE(shelf.Names().empty());
  const std::string bytes = EncodeGhostTrack(Track(12));
  ASSERT_TRUE(shelf.Write("best-Sky.ncghost", bytes, &error)) << error;
  ASSERT_TRUE(shelf.Write("daily-3.ncghost", "x", &error)) << error;
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(shelf.Read("best-Sky.ncghost", &error), bytes);
  EXPECT_EQ(shelf.Names(), (std::vector<std::string>{"best-Sky.ncghost", "daily-3.ncghost"}));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ghosts" / "best-Sky.ncghost.tmp"));
  // A temporary left by a launch that ended mid-write is no track.
  std::ofstream(dir_ / "ghosts" / "best-Hell.ncghost.tmp") << "half";
  EXPECT_EQ(shelf.Names().size(), 2u);
  ASSERT_TRUE(shelf.Remove("daily-3.ncghost", &error)) << error;
  ASSERT_TRUE(shelf.Remove("daily-3.ncghost", &error)) << "removing what is not there is no fault";
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(shelf.Names(), std::vector<std::string>{"best-Sky.ncghost"});
}

TEST_F(FolderShelfTest, RefusesNamesThatLeaveTheFolderAndWhatIsNoRegularFile) {
  FolderGhostShelf shelf(dir_);
  std::string error;
  for (const char* bad : {"", "../best-Sky.ncghost", "a/b", ".hidden", "x.tmp", "best Sky"}) {
    EXPECT_FALSE(shelf.Write(bad, "x", &error)) << bad;
    EXPECT_THAT(error, HasSubstr("not a ghost file name")) << bad;
    EXPECT_FALSE(shelf.Read(bad, &error)) << bad;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.parent_path() / "best-Sky.ncghost"));
  std::filesystem::create_directories(dir_);
  ASSERT_EQ(::mkfifo((dir_ / "best-Hell.ncghost").c_str(), 0600), 0);
  EXPECT_FALSE(shelf.Read("best-Hell.ncghost", &error));
  EXPECT_THAT(error, HasSubstr("best-Hell.ncghost"));
  EXPECT_THAT(error, HasSubstr("FIFO"));
  // What cannot be read in place is not replaced either.
  EXPECT_FALSE(Ghost::KeepIfBetter(shelf, "best-Hell.ncghost", Track(1, "Hell"), &error));
  EXPECT_TRUE(shelf.Names().empty());
}

TEST(GhostRecorder, SamplesOnTheRunsOwnClockAndMarksTheEnd) {
  GhostRecorder r(0.1f);
  EXPECT_FALSE(r.Recording());
  r.Frame(1.0f / 60, 1, 1);
  EXPECT_TRUE(r.Track().samples.empty()) << "nothing before Begin";
  r.Begin("Sky", "GrannySky");
  // One second of 1/60 s frames, a paused stretch (no game time) in the middle.
  for (int i = 1; i <= 60; ++i) {
    r.Frame(1.0f / 60, static_cast<float>(i), 0);
    if (i == 30)
      for (int k = 0; k < 100; ++k) r.Frame(0, -9, -9);
  }
  const auto& s = r.Track().samples;
  ASSERT_EQ(s.size(), 11u);  // the first frame, then every tenth of a second
  EXPECT_NEAR(s[0].t, 1.0f / 60, 1e-6);
  for (size_t i = 1; i < s.size(); ++i) {
    EXPECT_NEAR(s[i].t, 0.1f * static_cast<float>(i), 1e-4) << i;
    EXPECT_EQ(s[i].x, static_cast<float>(6 * i)) << "sampled on every sixth frame";
  }
  EXPECT_NEAR(r.Clock(), 1.0f, 1e-4);
  // The death's place: within the millisecond of the last sample it takes its place.
  r.Mark(99, 98);
  ASSERT_EQ(s.size(), 11u);
  EXPECT_EQ(s.back().x, 99);
  r.Frame(0.05f, 1, 1);
  r.Mark(7, 8);
  ASSERT_EQ(s.size(), 12u);
  EXPECT_NEAR(s.back().t, 1.05f, 1e-4);
  // Ended, it keeps nothing; resumed (a rescue), it goes on on the same clock.
  r.End();
  r.Frame(1, 5, 5);
  EXPECT_EQ(s.size(), 12u);
  r.Resume();
  r.Frame(0.1f, 5, 5);
  ASSERT_EQ(s.size(), 13u);
  EXPECT_NEAR(s.back().t, 1.15f, 1e-4);
  r.Frame(NAN, NAN, 0);
  EXPECT_EQ(s.size(), 13u);
}

}  // namespace
