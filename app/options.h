#pragma once
// The command line of `nanaclimb`.
//
//   nanaclimb [--headless] [--frames N | --seconds S] [--scene NAME] [--seed N]
//             [--screenshot FILE.png] [--data-dir DIR] [--assets DIR] [--log FILE]
//             [--ads=finish|skip|fail|never-ready|unsupported] [--autoplay] [--no-shop]
//             [--size WxH] [--renderer gl|software|auto] [--summary-json FILE] [--runs K]
//             [--theme NAME] [--daily] [--trace-startup] [--verbose]
//             [--fps N]
//   nanaclimb --replay FILE [--headless] [--screenshot FILE.png] [--log FILE] ...
//   nanaclimb --challenge FILE [--headless] [--autoplay] [--seed N] ...
//   nanaclimb --version | --help
//
// Numbers are decimal (no "0x", no sign where none is allowed, no spaces) and refused
// when out of range: --seconds above 0 and at most kMaxSeconds, whole counts within their
// types. Without --headless the game opens a window; where there is no display it says so and
// runs headless instead. Headless runs use a fixed frame duration of 1/60 s and stop
// after the given frames or seconds (10 s when neither is given); with --autoplay they
// stop at the character's death unless the frames or seconds run out first, and print
// one summary line of the run on stdout (--summary-json writes it as JSON too). Started
// at the home screen, the autopilot presses Play and, on the death menu, Restart, for
// --runs K runs (1 by default), each with its own summary line; the JSON file then holds
// one object for one run and an array for several; --runs needs --autoplay, and a
// --summary-json of a launch in which no run took place is an error (exit 1). The
// screenshot is a PNG file: its name must end in ".png". A scene or content folder that
// does not exist is refused with the names there are (exit 2); a scene that cannot be
// loaded while the game runs (headless or autoplay) ends the launch with exit 1.
// --trace-startup logs where the time to the first frame went (app/startup_trace.h); a
// headless launch then draws its frames, so that it has a first frame to time.
// --verbose also writes the game's own diagnostic lines (the log's debug level).
// --daily starts at the daily climb's screen (the scene DailyClimb; not with --scene), the
// day read from the clock in UTC or, with --seed, derived from the seed; with --autoplay
// the autopilot plays the day's climb in every run, and each summary line ends with
// "climb=daily day=YYYY-MM-DD".
// A window draws at the display's refresh rate (60 a second where it is unknown);
// --fps N (10 to 1000) caps it. It is refused with --headless, which has no frame rate.
// --renderer chooses what draws a window: "gl" the GPU's renderer (SDL's software one
// where there is none), "software" SDL's software renderer on the window's own surface,
// "auto" (the default) the GPU's unless its driver is a software rasteriser and SDL's
// software renderer costs less per frame there (platform/render/renderer_choice.h).
// --software is --renderer software. Headless runs always draw with the software renderer.
// --replay FILE plays a kept run again, in a window or headless, from the record's seed,
// settings and input, and prints the summary lines the recorded launch printed; options
// that would change the run (--seed, --theme, --autoplay ...) are refused with it. A record
// of another version or a damaged one is refused (exit 2) with the file and the fault.
// Every launch that is not a replay keeps its runs in the data folder: last-run.ncreplay
// (the launch up to the end of its last run) and best-run.ncreplay (the one of the best
// score), unless another copy holds the folder.
// --challenge FILE climbs a friend's challenge (meta/challenge.h; the death menu of a daily
// or challenge climb writes one): its layout and theme, the friend's ghost, the verdict at
// the end. A file that holds no whole challenge is refused (exit 2) with the fault; it takes
// neither --replay, --theme nor --scene. --replay on a challenge file says what it is and
// climbs it the same way.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The longest time bound --seconds takes: about 116 days of game time, a headless run of
// hours, and a frame count (seconds x 60) far inside 64 bits.
inline constexpr double kMaxSeconds = 1e7;
// The daily climb's screen, where --daily starts (DailyScreen::kSceneName).
inline constexpr const char* kDailyScene = "DailyClimb";

struct Options {
  bool headless = false;
  bool autoplay = false;
  // The autopilot leaves the shop alone (by default it spends its coins there between runs).
  bool noShop = false;
  std::optional<uint64_t> frames;
  std::optional<double> seconds;
  std::string scene;  // empty: the default start scene
  // --daily: the start scene is the daily climb's screen, and the autopilot plays the day's
  // climb (on the home screen it presses "Daily climb").
  bool daily = false;
  std::string theme;  // empty: the shop's choice; checked against the themes by main()
  std::optional<uint32_t> seed;
  std::string screenshot;
  std::string dataDir;
  std::string assetsDir;
  std::string logFile;
  std::string summaryJson;
  std::string replay;  // --replay: a record to play (platform/replay/replay_record.h)
  std::string challenge;  // --challenge: a challenge file to climb (meta/challenge.h)
  std::optional<uint32_t> runs;
  std::string adsMode;  // empty: finish when headless, the real flow otherwise
  int width = 540;
  int height = 960;
  enum class Renderer : uint8_t { Auto, Gl, Software };
  Renderer renderer = Renderer::Auto;
  bool traceStartup = false;
  // The log's debug lines too (platform::Log::SetVerbose).
  bool verbose = false;
  // Frames a second at most in a window; unset: the display's refresh rate.
  std::optional<int> fps;
  bool help = false;
  bool version = false;  // print the game's and the libraries' versions, then exit
};

struct ParseResult {
  std::optional<Options> options;
  std::string error;  // set when options is empty
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();
// --help: the usage, then what each option takes, the scenes of `assetsDir` among them.
std::string HelpText(const std::string& assetsDir);

// What is wrong with `dir` as the content folder (it must hold a "scenes" folder), or
// empty when it will do.
std::string ContentFolderProblem(const std::string& dir);
// The scenes of a content folder: the names of scenes/*.json, sorted.
std::vector<std::string> SceneNames(const std::string& assetsDir);
// A value the user gave as a message quotes it: platform::Excerpt (escaped and bounded).
std::string Printable(std::string_view text);

}  // namespace app
