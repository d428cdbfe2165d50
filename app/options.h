#pragma once
// The command line of `nanaclimb`.
//
//   nanaclimb [--headless] [--frames N | --seconds S] [--scene NAME] [--seed N]
//             [--screenshot FILE.png] [--data-dir DIR] [--assets DIR] [--log FILE]
//             [--ads=finish|skip|fail|never-ready|unsupported] [--autoplay]
//             [--size WxH] [--software] [--summary-json FILE] [--runs K] [--theme NAME]
//   nanaclimb --version | --help
//
// Without --headless the game opens a window; where there is no display it says so and
// runs headless instead. Headless runs use a fixed frame duration of 1/60 s and stop
// after the given frames or seconds (10 s when neither is given); with --autoplay they
// stop at the character's death unless the frames or seconds run out first, and print
// one summary line of the run on stdout (--summary-json writes it as JSON too). Started
// at the home screen, the autopilot presses Play and, on the death menu, Restart, for
// --runs K runs (1 by default), each with its own summary line; the JSON file then holds
// one object for one run and an array for several.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  bool autoplay = false;
  std::optional<uint64_t> frames;
  std::optional<double> seconds;
  std::string scene;  // empty: the default start scene
  std::string theme;  // empty: the shop's choice; checked against the themes by main()
  std::optional<uint32_t> seed;
  std::string screenshot;
  std::string dataDir;
  std::string assetsDir;
  std::string logFile;
  std::string summaryJson;
  std::optional<uint32_t> runs;
  std::string adsMode;  // empty: finish when headless, the real flow otherwise
  int width = 540;
  int height = 960;
  bool software = false;
  bool help = false;
  bool version = false;  // print the game's and the libraries' versions, then exit
};

struct ParseResult {
  std::optional<Options> options;
  std::string error;  // set when options is empty
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
