// The game binary's way out of launches that cannot do what was asked: each ends with one
// clear message and a non-zero exit instead of running on or claiming success. Also the
// start-up trace, which only a whole launch can show.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "launch_support.h"
#include "platform/store/data_folder_lock.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  // The search goes on one character after each match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class LaunchTest : public LaunchFolderTest {
 protected:
  LaunchTest() : LaunchFolderTest("launch-test-") {}

  // The real content, but with `brokenScene` replaced by a damaged fixture file.
  std::string AssetsWithBroken(const std::string& brokenScene) {
    const fs::path real(NC_TEST_ASSETS);
    const fs::path assets = dir_ / "assets";
    // The scenes folder is a real one, not a link, so that one scene can be swapped without
    // touching the real content. Everything else is linked rather than copied.
    fs::create_directories(assets / "scenes");
    for (const auto& e : fs::directory_iterator(real))
      if (e.path().filename() != "scenes")
        fs::create_directory_symlink(e.path(), assets / e.path().filename());
    for (const auto& e : fs::directory_iterator(real / "scenes"))
      if (e.path().stem() != brokenScene)
        fs::create_symlink(e.path(), assets / "scenes" / e.path().filename());
    // The damaged file takes the scene's own name. The loop above left that name free, as
    // copy_file fails on a file that exists.
    fs::copy_file(fs::path(NC_TEST_FIXTURES) / "scenes" / "bad" / "double_range.json",
                  assets / "scenes" / (brokenScene + ".json"));
    return assets.string();
  }
  std::string DataDir() const { return "--data-dir " + (dir_ / "data").string(); }

  // The real content, with a FIFO at `relative` in place of its file: the folders on the
  // way are real, everything else in them links to the real content.
  std::string AssetsWithFifoAt(const fs::path& relative) {
    fs::path real(NC_TEST_ASSETS);
    fs::path made = dir_ / "assets";
    fs::create_directories(made);
    for (const fs::path& part : relative) {
      for (const auto& e : fs::directory_iterator(real))
        if (e.path().filename() != part) fs::create_symlink(e.path(), made / e.path().filename());
      real /= part;
      made /= part;
      if (part != relative.filename()) fs::create_directory(made);
    }
    EXPECT_EQ(::mkfifo(made.c_str(), 0644), 0) << made;
    return (dir_ / "assets").string();
  }
};

TEST_F(LaunchTest, BrokenGameSceneEndsTheAutoplayRunWithOneError) {
  const std::string assets = AssetsWithBroken("Game");
  const Launch l = RunGame("--headless --autoplay --seed 3 --assets " + assets + " " + DataDir());
  EXPECT_EQ(l.exitCode, 1) << l.output;
  // Exactly one message shows that the failed load is not tried again and again; the printed
  // output is cut to 2000 characters in case it is.
  EXPECT_EQ(CountOf(l.output, "cannot load scene 'Game'"), 1u) << l.output.substr(0, 2000);
}

// The game's own diagnostics (a blinking platform's name at each blink, the death's
// bonus lines) stay out of a plain launch's log; --verbose shows them as debug lines.
TEST_F(LaunchTest, DiagnosticLinesShowOnlyWithVerbose) {
  const std::string run = "--headless --autoplay --seed 7 " + DataDir();
  const Launch plain = RunGame(run);
  EXPECT_EQ(plain.exitCode, 0) << plain.output;
  EXPECT_THAT(plain.output, Not(HasSubstr("debug: "))) << plain.output;
  EXPECT_THAT(plain.output, HasSubstr("run: seed=7"));
  const Launch verbose = RunGame(run + " --verbose");
  EXPECT_EQ(verbose.exitCode, 0) << verbose.output;
  EXPECT_THAT(verbose.output, HasSubstr("debug: "));
}

TEST_F(LaunchTest, SummaryJsonWithoutARunIsAnError) {
  const fs::path json = dir_ / "runs.json";
  // Without --autoplay or --scene the five frames pass with no run, so there is nothing to write.
  const Launch l =
      RunGame("--headless --frames 5 --summary-json " + json.string() + " " + DataDir());
  EXPECT_EQ(l.exitCode, 1) << l.output;
  EXPECT_THAT(l.output, HasSubstr("no run took place"));
  // A failed launch must not leave an empty or partial file that looks like a result.
  EXPECT_FALSE(fs::exists(json));
}

TEST_F(LaunchTest, ContentFolderThatIsNotThereIsNamed) {
  const Launch l =
      RunGame("--headless --frames 5 --assets " + (dir_ / "nowhere").string() + " " + DataDir());
  // The tests expect 2 where an option's value is unusable and 1 where the launch fails later on.
  EXPECT_EQ(l.exitCode, 2) << l.output;
  EXPECT_THAT(l.output, HasSubstr("--assets: content folder '" + (dir_ / "nowhere").string() +
                                  "' does not exist"));
  // The whole output is searched, including the folder path it repeats, so neither the build
  // folder nor this test's name may contain "ads".
  EXPECT_THAT(l.output, ::testing::Not(HasSubstr("ads")));
}

TEST_F(LaunchTest, UnknownSceneListsTheScenesThereAre) {
  const Launch l = RunGame("--headless --frames 5 --scene Gmae " + DataDir());
  EXPECT_EQ(l.exitCode, 2) << l.output;
  EXPECT_THAT(l.output, HasSubstr("no scene 'Gmae'"));
  EXPECT_THAT(l.output,
              HasSubstr("the scenes are: DailyClimb, Demo, Game, MainMenu, PreGameBonuses, Settings"));
}

TEST_F(LaunchTest, StartupTraceTimesEveryPhaseUpToTheFirstFrameOnce) {
  const Launch l = RunGame("--headless --trace-startup --frames 3 " + DataDir());
  EXPECT_EQ(l.exitCode, 0) << l.output;
  // Three frames are run, yet the line must appear once, for the first alone.
  EXPECT_EQ(CountOf(l.output, "start-up: first frame shown "), 1u) << l.output;
  for (const char* phase :
       {"options and engine ", "offscreen target ", "store ", "sound device ", "scene MainMenu ",
        "of it sound synthesis ", "first frame's update ", "first frame's draw ",
        "of it making "})
    EXPECT_THAT(l.output, HasSubstr(phase));
}

// A window (SDL's dummy video driver stands in for a display) keeps to the --fps cap and
// says so when it ends; the still settings page is drawn once.
TEST_F(LaunchTest, AWindowKeepsToTheFpsCapAndDrawsAStillScreenOnce) {
  const Launch l = RunGame("--frames 12 --fps 30 --scene Settings " + DataDir());
  EXPECT_EQ(l.exitCode, 0) << l.output;
  EXPECT_THAT(l.output, HasSubstr("30 frames a second (33.33 ms), paced by")) << l.output;
  EXPECT_THAT(l.output, HasSubstr("frames drawn 1, left out unchanged 11")) << l.output;
}

// A file-size limit makes every save fail as a full disk does: logged, kept in memory,
// and the run goes on to its end instead of being killed at the first save.
TEST_F(LaunchTest, AFileSizeLimitFailsSavesWithoutEndingTheGame) {
  const Launch l = RunGame("--headless --frames 30 " + DataDir(), {.shell = "ulimit -f 0; "});
  EXPECT_EQ(l.exitCode, 0) << l.output;
  EXPECT_THAT(l.output, HasSubstr("cannot save settings to " + (dir_ / "data").string()));
  EXPECT_THAT(l.output, HasSubstr("File too large"));
  EXPECT_THAT(l.output, HasSubstr("settings changed since the last successful save are lost"));
  EXPECT_FALSE(fs::exists(dir_ / "data" / "settings.json.tmp"));
}

// A FIFO in the place of any file the game reads (content, the settings file, a stored
// raster) is refused and named; the launch goes on or ends, it never waits for a writer.
// (A launch that waits is killed, by SIGKILL so that nothing can keep it waiting.)
TEST_F(LaunchTest, AFifoInPlaceOfAnyFileItReadsIsNamedAndNeverWaitedOn) {
  const char* content[] = {"scenes/MainMenu.json",      "templates/music/manager.json",
                           "config/ads.json",           "audio/click.json",
                           "art/button_round.svg",      "fonts/DejaVuSans-Bold.ttf"};
  const std::string shot = "--screenshot " + (dir_ / "shot.png").string();
  for (const char* file : content) {
    SCOPED_TRACE(file);
    fs::remove_all(dir_ / "assets");
    const std::string assets = AssetsWithFifoAt(file);
    const Launch l =
        RunGame("--headless --frames 90 " + shot + " --assets " + assets + " " + DataDir(),
                {.shell = "timeout -s KILL 60 env "});
    // The game's own exit codes are 0 to 2; the timeout's are 124 and up.
    EXPECT_TRUE(l.exitCode >= 0 && l.exitCode <= 2)
        << "exit " << l.exitCode << ": the launch waited on the FIFO until killed";
    EXPECT_THAT(l.output, HasSubstr("it is a FIFO, not a regular file")) << l.output;
    EXPECT_THAT(l.output, HasSubstr(fs::path(file).filename().string())) << l.output;
  }

  // The data folder: the settings file, and every raster a first launch kept.
  fs::remove_all(dir_ / "data");
  ASSERT_EQ(RunGame("--headless --frames 2 " + shot + " " + DataDir()).exitCode, 0);
  fs::remove(dir_ / "data" / "settings.json");
  ASSERT_EQ(::mkfifo((dir_ / "data" / "settings.json").c_str(), 0644), 0);
  int rasters = 0;
  for (const auto& e : fs::directory_iterator(dir_ / "data" / "raster-cache")) {
    fs::remove(e.path());
    ASSERT_EQ(::mkfifo(e.path().c_str(), 0644), 0);
    ++rasters;
  }
  ASSERT_GT(rasters, 0);
  const Launch l = RunGame("--headless --frames 2 " + shot + " " + DataDir(),
                           {.shell = "timeout -s KILL 60 env "});
  EXPECT_EQ(l.exitCode, 0) << l.output;
  EXPECT_THAT(l.output, HasSubstr("settings.json not used, it is unreadable: it is a FIFO"))
      << l.output;
  EXPECT_THAT(l.output, HasSubstr(".raster not used: it is a FIFO, not a regular file"));
}

// A second copy on a data folder that another copy holds never writes over it: a headless
// run plays on the folder's settings in memory and leaves the folder as it was; a window
// says the folder is in use and ends.
TEST_F(LaunchTest, ASecondCopyOnAFolderInUseLeavesItAsItWas) {
  const fs::path data = dir_ / "data";
  const std::string settings =
      R"({"version": 1, "values": {"SCORE_PREFIX": {"int": 5000}, "Silver": {"int": 777}}})";
  std::ofstream(data / "settings.json") << settings;
  {
    platform::DataFolderLock first(data);
    ASSERT_TRUE(first.Held()) << first.Error();
    const std::string inUse = "the data folder " + data.string() +
                              " is in use by another copy of Nana Climb (process " +
                              std::to_string(::getpid()) + ")";

    const Launch headless =
        RunGame("--headless --autoplay --no-shop --seed 7 --runs 1 " + DataDir());
    EXPECT_EQ(headless.exitCode, 0) << headless.output;
    EXPECT_THAT(headless.output, HasSubstr(inUse + "; this headless run plays on its settings"
                                                   " in memory and saves nothing there"));
    EXPECT_THAT(headless.output, HasSubstr(" best=5000 ")) << "it read the folder's progress";

    // No display to show the message box on: the error line says it.
    const Launch window =
        RunGame("--frames 5 " + DataDir(), {.shell = "env -u DISPLAY -u WAYLAND_DISPLAY "});
    EXPECT_EQ(window.exitCode, 1) << window.output;
    EXPECT_THAT(window.output, HasSubstr(inUse + "; close it first"));

    EXPECT_EQ(ReadAll(data / "settings.json"), settings);
    EXPECT_FALSE(fs::exists(data / "raster-cache"));
  }
  // Once the first copy is gone the folder is the next one's.
  const Launch next = RunGame("--headless --frames 5 " + DataDir());
  EXPECT_EQ(next.exitCode, 0) << next.output;
  EXPECT_THAT(next.output, ::testing::Not(HasSubstr("in use")));
  EXPECT_NE(ReadAll(data / "settings.json"), settings) << "the next copy saves again";
}

}  // namespace
}  // namespace app
