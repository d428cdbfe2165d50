#include "app/options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

TEST(Options, ReadsEveryFlagInBothSpellings) {
  const ParseResult r =
      ParseOptions({"--headless", "--frames", "120", "--scene=Game", "--seed", "42", "--screenshot",
                    "out.png", "--data-dir=/tmp/d", "--ads=skip", "--autoplay", "--size",
                    "1080x1920", "--runs", "3", "--summary-json=runs.json", "--no-shop",
                    "--trace-startup", "--verbose"});
  ASSERT_TRUE(r.options) << r.error;
  const Options& o = *r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.autoplay);
  EXPECT_TRUE(o.noShop);
  EXPECT_TRUE(o.traceStartup);
  EXPECT_TRUE(o.verbose);
  EXPECT_EQ(o.frames, 120u);
  EXPECT_EQ(o.scene, "Game");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.screenshot, "out.png");
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.adsMode, "skip");
  EXPECT_EQ(o.width, 1080);
  EXPECT_EQ(o.height, 1920);
  EXPECT_EQ(o.runs, 3u);
  EXPECT_EQ(o.summaryJson, "runs.json");
}

struct Bad {
  std::vector<std::string> args;
  const char* message;
  friend void PrintTo(const Bad& b, std::ostream* os) {
    for (const auto& a : b.args) *os << Printable(a) << ' ';
  }
};

class BadOptions : public ::testing::TestWithParam<Bad> {};

TEST_P(BadOptions, AreRefusedWithAMessageNamingTheValue) {
  const ParseResult r = ParseOptions(GetParam().args);
  EXPECT_FALSE(r.options);
  EXPECT_THAT(r.error, ::testing::HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    App, BadOptions,
    ::testing::Values(Bad{{"--frames", "-3"}, "--frames: '-3' is not a positive whole number"},
                      Bad{{"--frames"}, "--frames needs a number of frames"},
                      Bad{{"--seconds", "abc"}, "--seconds: 'abc' is not a positive number"},
                      Bad{{"--seconds", "inf"}, "'inf' is not a positive number"},
                      // A frame count of 3e17 s or more overflows 64 bits: out of range.
                      Bad{{"--seconds", "3e17"}, "--seconds: '3e17' is out of range (more than 0, at most 10000000)"},
                      Bad{{"--seconds", "1e400"}, "--seconds: '1e400' is out of range"},
                      Bad{{"--seconds", "10000000.5"}, "'10000000.5' is out of range"},
                      Bad{{"--seconds", "1e-400"}, "'1e-400' is out of range"},
                      Bad{{"--seconds", "0"}, "'0' is out of range"},
                      // Decimal only: stod read "0x10" as 16 s.
                      Bad{{"--seconds", "0x10"}, "--seconds: '0x10' is not a positive number"},
                      Bad{{"--seconds", "+5"}, "'+5' is not a positive number"},
                      Bad{{"--seconds", " 5"}, "' 5' is not a positive number"},
                      Bad{{"--seconds", "-5"}, "'-5' is not a positive number"},
                      Bad{{"--seconds", "nan"}, "'nan' is not a positive number"},
                      Bad{{"--frames", "0x10"}, "--frames: '0x10' is not a positive whole number"},
                      Bad{{"--frames", "99999999999999999999"}, "'99999999999999999999' is not"},
                      Bad{{"--runs", "+2"}, "--runs: '+2' is not"},
                      Bad{{"--seed", "0x10"}, "--seed: '0x10' is not"},
                      Bad{{"--size", "0x40x64"}, "--size: '0x40x64' is not"},
                      // Values are quoted escaped and bounded.
                      Bad{{"--seed", "\x1b[2J\a"}, "--seed: '\\x1b[2J\\x07' is not"},
                      Bad{{"--size", "\x1b]0;x\a"}, "--size: '\\x1b]0;x\\x07' is not"},
                      Bad{{"--\x1b[2J"}, "unknown option '--\\x1b[2J'"},
                      Bad{{"--seed", "99999999999"}, "--seed: '99999999999'"},
                      Bad{{"--ads=maybe"}, "unknown --ads value 'maybe'"},
                      Bad{{"--size", "10x10"}, "--size: '10x10'"},
                      Bad{{"--frames", "1", "--seconds", "1"}, "either --frames or --seconds"},
                      Bad{{"--runs", "0"}, "--runs: '0' is not a positive whole number"},
                      Bad{{"--summary-json"}, "--summary-json needs a file name"},
                      Bad{{"--theme"}, "--theme needs a theme name"},
                      Bad{{"--fullscreen"}, "unknown option '--fullscreen'"},
                      Bad{{"--screenshot", "shot.jpg"}, "--screenshot: 'shot.jpg' must end in .png"},
                      Bad{{"--screenshot", "shot"}, "must end in .png"},
                      Bad{{"--headless", "--runs", "3"}, "--runs needs --autoplay"},
                      Bad{{"--fps", "0"}, "--fps: '0' is not a whole number of frames a second from 10 to 1000"},
                      Bad{{"--fps", "9"}, "--fps: '9' is not"},
                      Bad{{"--fps=1001"}, "--fps: '1001' is not"},
                      Bad{{"--fps", "59.9"}, "--fps: '59.9' is not"},
                      Bad{{"--fps"}, "--fps needs a number of frames a second"},
                      Bad{{"--headless", "--fps", "60"}, "a --headless run has no frame rate"},
                      Bad{{"--renderer", "vulkan"}, "--renderer: 'vulkan' is none of gl, software, auto"},
                      Bad{{"--renderer"}, "--renderer needs gl, software or auto"},
                      Bad{{"--software", "--renderer=gl"}, "give one renderer, not --software and --renderer gl"},
                      Bad{{"--headless", "--renderer", "gl"}, "--renderer gl chooses a window's renderer"},
                      Bad{{"--daily", "--scene", "Game"}, "--daily starts at the daily climb's screen; it takes no --scene"},
                      Bad{{"--scene", "Settings", "--daily"}, "it takes no --scene"},
                      Bad{{"--replay", "r.ncreplay", "--daily"}, "it takes no --daily"}));

TEST(Options, DailyStartsAtTheDailyScreen) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--daily", "--autoplay"}, {"--scene", "DailyClimb", "--daily"}}) {
    const ParseResult r = ParseOptions(args);
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_TRUE(r.options->daily);
    EXPECT_EQ(r.options->scene, kDailyScene);
  }
  EXPECT_THAT(HelpText(NC_TEST_FIXTURES), ::testing::HasSubstr("--daily"));
}

TEST(Options, RendererIsChosenByNameOrBySoftware) {
  using R = Options::Renderer;
  const std::pair<std::vector<std::string>, R> cases[] = {
      {{}, R::Auto},
      {{"--renderer", "gl"}, R::Gl},
      {{"--renderer=software"}, R::Software},
      {{"--renderer", "auto"}, R::Auto},
      {{"--software"}, R::Software},
      {{"--software", "--renderer", "software"}, R::Software},
  };
  for (const auto& [args, want] : cases) {
    const ParseResult r = ParseOptions(args);
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->renderer, want) << (args.empty() ? "(none)" : args.back());
  }
}

TEST(Options, SecondsAreDecimalAndBoundedAndLongValuesAreExcerpts) {
  for (const auto& [arg, seconds] : {std::pair{"2.5", 2.5}, {"1e7", 1e7}, {".5", 0.5}, {"16", 16.0}}) {
    const ParseResult r = ParseOptions({"--seconds", arg});
    ASSERT_TRUE(r.options) << arg << ": " << r.error;
    EXPECT_EQ(r.options->seconds, seconds);
  }
  const ParseResult r = ParseOptions({"--frames", std::string(100000, '9')});
  ASSERT_FALSE(r.options);
  EXPECT_LT(r.error.size(), 400u);
  EXPECT_THAT(r.error, ::testing::HasSubstr("...' is not a positive whole number"));
}

TEST(Options, FpsCapsAWindowsFrameRate) {
  // Only the first element spells out std::pair; it fixes the type that the braced ones after it
  // take.
  for (const auto& [arg, fps] : {std::pair{"--fps=10", 10}, {"--fps=144", 144}, {"--fps=1000", 1000}}) {
    // --autoplay is given without --headless, since a headless run refuses --fps.
    const ParseResult r = ParseOptions({arg, "--autoplay"});
    ASSERT_TRUE(r.options) << arg << ": " << r.error;
    EXPECT_EQ(r.options->fps, fps);
  }
  EXPECT_FALSE(ParseOptions({}).options->fps) << "the display's refresh rate by default";
}

TEST(Options, ScreenshotNameMayEndInPngOfEitherCase) {
  // The folder "dir.x" has a dot of its own, so the ending must be taken from the end of the whole
  // name.
  for (const char* name : {"a.png", "b.PNG", "dir.x/c.Png"}) {
    const ParseResult r = ParseOptions({"--screenshot", name});
    EXPECT_TRUE(r.options) << name << ": " << r.error;
  }
}

TEST(Options, ContentFolderMustHoldScenesAndListsThem) {
  // An empty string means that the folder has no problem.
  EXPECT_EQ(ContentFolderProblem(NC_TEST_FIXTURES), "");
  EXPECT_THAT(ContentFolderProblem("/no/such/place"),
              ::testing::HasSubstr("'/no/such/place' does not exist"));
  // This folder exists but has no scenes folder inside it, so it takes the second check to refuse
  // it.
  EXPECT_THAT(ContentFolderProblem(NC_TEST_FIXTURES "/scenes"),
              ::testing::HasSubstr("holds no game content"));
  // ElementsAre checks the order too: the names come sorted, without their extension, and the
  // subfolder "bad" is not listed.
  EXPECT_THAT(SceneNames(NC_TEST_FIXTURES),
              ::testing::ElementsAre("empty", "three_recorders", "with_coins"));
  // Control and non-ASCII bytes come out as visible \x codes, so a terminal shows them instead of
  // obeying them; plain characters such as "[2J" pass unchanged.
  EXPECT_EQ(Printable("a\x1b[2J\xff"), "a\\x1b[2J\\xff");
}

TEST(Options, HelpNamesTheScenesThereAreAndTheThemes) {
  const std::string help = HelpText(NC_TEST_FIXTURES);
  EXPECT_THAT(help, ::testing::HasSubstr("empty, three_recorders, with_coins"));
  for (const char* theme : {"Game", "GameMilitary", "Heaven", "Hell", "Halloween", "Hospital", "Sky"})
    EXPECT_THAT(help, ::testing::HasSubstr(theme));
  EXPECT_THAT(help, ::testing::HasSubstr("--verbose"));
  EXPECT_THAT(HelpText("/no/such/place"), ::testing::HasSubstr("(none found in /no/such/place)"));
}

}  // namespace
}  // namespace app
