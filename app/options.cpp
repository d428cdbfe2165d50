#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "platform/ads/house_ads.h"
#include "platform/log.h"

namespace app {
namespace {

// Whole numbers in decimal digits only (from_chars: no sign for unsigned types, no "0x",
// no spaces); a value beyond the type's range is refused, never wrapped.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// A time bound in seconds: decimal digits with an optional fraction and exponent (no
// hexadecimal "0x10", which stod read as 16, no sign, no spaces, no inf or nan).
enum class SecondsParse { Ok, NotANumber, OutOfRange };
SecondsParse ParseSeconds(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  const bool digitsFirst = !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '.');
  if (!digitsFirst) return SecondsParse::NotANumber;
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  if (ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range))
    return SecondsParse::NotANumber;
  // Out of range for a double (1e400), or for the frame count made of it (3e17 s is more
  // frames than a 64-bit count holds, an undefined conversion).
  if (ec == std::errc::result_out_of_range || !(out > 0) || out > kMaxSeconds)
    return SecondsParse::OutOfRange;
  return SecondsParse::Ok;
}

// Below 10 frames a second a frame would be longer than the 0.1 s of game time one frame
// may take, and the game would run in slow motion.
constexpr int kMinFps = 10;
constexpr int kMaxFps = 1000;

bool EndsWithPng(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  // The case is folded first, so "shot.PNG" passes. The lambda takes unsigned char because tolower
  // is undefined for negative values, which a plain char above 127 can be.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".png";
}

}  // namespace

std::string Printable(std::string_view text) { return platform::Excerpt(text); }

std::string ContentFolderProblem(const std::string& dir) {
  std::error_code ec;
  const std::string shown = Printable(dir);
  if (!std::filesystem::exists(dir, ec)) return "'" + shown + "' does not exist";
  if (!std::filesystem::is_directory(dir, ec)) return "'" + shown + "' is not a folder";
  if (!std::filesystem::is_directory(std::filesystem::path(dir) / "scenes", ec))
    return "'" + shown + "' holds no game content (no scenes folder in it)";
  return {};
}

std::vector<std::string> SceneNames(const std::string& assetsDir) {
  std::vector<std::string> names;
  std::error_code ec;
  // A scenes folder that cannot be opened sets ec and gives an empty list, not an exception. An
  // error part way ends the walk and keeps the names found so far.
  for (std::filesystem::directory_iterator it(std::filesystem::path(assetsDir) / "scenes", ec), end;
       !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".json") names.push_back(it->path().stem().string());
  }
  // Directory order is unspecified; sorting makes the list the same on each run.
  std::sort(names.begin(), names.end());
  return names;
}

std::string UsageText() {
  return "usage: nanaclimb [--headless] [--frames N | --seconds S] [--scene NAME] [--seed N]\n"
         "                 [--screenshot FILE.png] [--data-dir DIR] [--assets DIR] [--log FILE]\n"
         "                 [--ads=finish|skip|fail|never-ready|unsupported] [--autoplay] [--no-shop]\n"
         "                 [--size WxH] [--renderer gl|software|auto] [--summary-json FILE]\n"
         "                 [--runs K]\n"
         "                 [--theme Game|GameMilitary|Heaven|Hell|Halloween|Hospital|Sky]\n"
         "                 [--daily] [--trace-startup] [--verbose]\n"
         "                 [--fps N]   (a window's frames a second at most, 10 to 1000;\n"
         "                              by default the display's refresh rate)\n"
         "       nanaclimb --replay FILE [--headless] [--screenshot FILE.png] [--log FILE]\n"
         "       nanaclimb --challenge FILE.ncchallenge [--headless] [--autoplay] [--seed N] ...\n"
         "       nanaclimb --version | --help\n";
}

std::string HelpText(const std::string& assetsDir) {
  std::string scenes;
  for (const std::string& name : SceneNames(assetsDir)) scenes += (scenes.empty() ? "" : ", ") + name;
  if (scenes.empty()) scenes = "(none found in " + assetsDir + ")";
  return UsageText() +
         "\n"
         "  --scene NAME     the scene to start at (MainMenu by default):\n"
         "                   " + scenes + "\n"
         "  --theme NAME     every run in this theme, whatever the shop chose: Game (the\n"
         "                   meadow), GameMilitary, Heaven, Hell, Halloween, Hospital, Sky\n"
         "  --daily          start at the daily climb's screen: the day's climb (the UTC\n"
         "                   date; with --seed a day of its own), the same for everyone that\n"
         "                   day; with --autoplay every run is the day's\n"
         "  --headless       no window, no sound, 1/60 s frames as fast as the CPU allows\n"
         "  --autoplay       the autopilot plays; each run ends with a summary line\n"
         "  --data-dir DIR   the folder of settings.json (the saves) instead of the player's\n"
         "  --verbose        the game's own diagnostic lines too\n"
         "  --replay FILE    plays a kept run again (last-run.ncreplay and best-run.ncreplay\n"
         "                   in the data folder), with its own seed, settings and input\n"
         "  --challenge FILE climbs a friend's challenge (a .ncchallenge file, which the death\n"
         "                   menu's \"Challenge a friend\" writes in the data folder): the same\n"
         "                   layout, in its theme, with the friend's ghost; dropping the file\n"
         "                   on the window does the same\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  Options o;
  auto fail = [](std::string e) { return ParseResult{std::nullopt, std::move(e)}; };
  std::string rendererGivenAs;  // how the renderer was named, empty while it was not
  std::string rendererClash;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::string value;
    bool hasInlineValue = false;
    if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
      hasInlineValue = true;
    }
    auto next = [&](std::string& out) -> bool {
      if (hasInlineValue) {
        out = value;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    auto needValue = [&](const char* what) { return fail(a + " needs " + what); };
    // The renderer may be named more than once, but only ever the same one.
    auto setRenderer = [&](Options::Renderer r, std::string as) {
      if (!rendererGivenAs.empty() && o.renderer != r) {
        rendererClash = rendererGivenAs + " and " + as;
        return false;
      }
      o.renderer = r;
      rendererGivenAs = std::move(as);
      return true;
    };
    auto conflict = [&]() { return fail("give one renderer, not " + rendererClash); };

    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--no-shop") {
      o.noShop = true;
    } else if (a == "--software") {
      if (!setRenderer(Options::Renderer::Software, "--software")) return conflict();
    } else if (a == "--renderer") {
      std::string v;
      if (!next(v)) return needValue("gl, software or auto");
      Options::Renderer r{};
      if (v == "gl") {
        r = Options::Renderer::Gl;
      } else if (v == "software") {
        r = Options::Renderer::Software;
      } else if (v == "auto") {
        r = Options::Renderer::Auto;
      } else {
        return fail("--renderer: '" + Printable(v) + "' is none of gl, software, auto");
      }
      if (!setRenderer(r, "--renderer " + v)) return conflict();
    } else if (a == "--trace-startup") {
      o.traceStartup = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--frames") {
      std::string v;
      uint64_t n = 0;
      if (!next(v)) return needValue("a number of frames");
      if (!ParseNumber(v, n) || n == 0)
        return fail("--frames: '" + Printable(v) + "' is not a positive whole number");
      o.frames = n;
    } else if (a == "--seconds") {
      std::string v;
      double s = 0;
      if (!next(v)) return needValue("a number of seconds");
      switch (ParseSeconds(v, s)) {
        case SecondsParse::Ok:
          break;
        case SecondsParse::NotANumber:
          return fail("--seconds: '" + Printable(v) + "' is not a positive number");
        case SecondsParse::OutOfRange:
          return fail("--seconds: '" + Printable(v) + "' is out of range (more than 0, at most " +
                      std::to_string(static_cast<long long>(kMaxSeconds)) + ")");
      }
      o.seconds = s;
    } else if (a == "--seed") {
      std::string v;
      uint32_t s = 0;
      if (!next(v)) return needValue("a number");
      if (!ParseNumber(v, s))
        return fail("--seed: '" + Printable(v) + "' is not a whole number from 0 to 4294967295");
      o.seed = s;
    } else if (a == "--theme") {
      if (!next(o.theme) || o.theme.empty()) return needValue("a theme name");
    } else if (a == "--daily") {
      if (!o.scene.empty() && o.scene != kDailyScene)
        return fail("--daily starts at the daily climb's screen; it takes no --scene");
      o.scene = kDailyScene;
      o.daily = true;
    } else if (a == "--scene") {
      if (o.daily) return fail("--daily starts at the daily climb's screen; it takes no --scene");
      if (!next(o.scene) || o.scene.empty()) return needValue("a scene name");
    } else if (a == "--screenshot") {
      if (!next(o.screenshot) || o.screenshot.empty()) return needValue("a file name");
      if (!EndsWithPng(o.screenshot))
        return fail("--screenshot: '" + Printable(o.screenshot) +
                    "' must end in .png (screenshots are PNG files)");
    } else if (a == "--data-dir") {
      if (!next(o.dataDir) || o.dataDir.empty()) return needValue("a folder");
    } else if (a == "--assets") {
      if (!next(o.assetsDir) || o.assetsDir.empty()) return needValue("a folder");
    } else if (a == "--log") {
      if (!next(o.logFile) || o.logFile.empty()) return needValue("a file name");
    } else if (a == "--runs") {
      std::string v;
      uint32_t n = 0;
      if (!next(v)) return needValue("a number of runs");
      if (!ParseNumber(v, n) || n == 0)
        return fail("--runs: '" + Printable(v) + "' is not a positive whole number");
      o.runs = n;
    } else if (a == "--fps") {
      std::string v;
      int n = 0;
      if (!next(v)) return needValue("a number of frames a second");
      if (!ParseNumber(v, n) || n < kMinFps || n > kMaxFps)
        return fail("--fps: '" + Printable(v) + "' is not a whole number of frames a second from " +
                    std::to_string(kMinFps) + " to " + std::to_string(kMaxFps));
      o.fps = n;
    } else if (a == "--replay") {
      if (!next(o.replay) || o.replay.empty()) return needValue("a replay file");
    } else if (a == "--challenge") {
      if (!next(o.challenge) || o.challenge.empty()) return needValue("a challenge file");
    } else if (a == "--summary-json") {
      if (!next(o.summaryJson) || o.summaryJson.empty()) return needValue("a file name");
    } else if (a == "--ads") {
      std::string v;
      if (!next(v)) return needValue("a mode");
      if (!platform::ParseAdsMode(v)) return fail(platform::UnknownAdsModeMessage(v));
      o.adsMode = v;
    } else if (a == "--size") {
      std::string v;
      if (!next(v)) return needValue("a size WxH");
      const size_t x = v.find('x');
      int w = 0, h = 0;
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
          !ParseNumber(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
        return fail("--size: '" + Printable(v) + "' is not a size like 540x960 (64 to 8192 pixels a side)");
      o.width = w;
      o.height = h;
    } else {
      return fail("unknown option '" + Printable(args[i]) + "'");
    }
  }
  if (o.frames && o.seconds) return fail("give either --frames or --seconds, not both");
  if (!o.replay.empty()) {
    // A replay plays what its record holds; anything that would change the run is refused
    // rather than quietly ignored.
    std::string clash;
    auto also = [&](bool given, const char* name) {
      if (given) clash += (clash.empty() ? "" : ", ") + std::string(name);
    };
    also(o.autoplay, "--autoplay");
    also(o.seed.has_value(), "--seed");
    also(!o.theme.empty(), "--theme");
    also(o.daily, "--daily");
    also(!o.scene.empty() && !o.daily, "--scene");
    also(!o.adsMode.empty(), "--ads");
    also(o.runs.has_value(), "--runs");
    also(o.frames || o.seconds, "--frames / --seconds");
    if (!clash.empty())
      return fail("--replay plays the record's own seed, settings, input and length; it takes no " +
                  clash);
  }
  if (!o.challenge.empty()) {
    // A challenge is its own climb: its theme and the game scene.
    if (!o.replay.empty()) return fail("give either --replay or --challenge, not both");
    if (!o.theme.empty())
      return fail("--challenge plays the challenge's own theme; it takes no --theme");
    if (!o.scene.empty())
      return fail("--challenge starts the challenge's climb; it takes no --scene");
  }
  if (o.runs && !o.autoplay) return fail("--runs needs --autoplay (only the autopilot restarts)");
  if (!rendererGivenAs.empty() && o.headless)
    return fail(rendererGivenAs + " chooses a window's renderer; a --headless run always draws "
                "with the software renderer");
  if (o.fps && o.headless)
    return fail("--fps paces a window; a --headless run has no frame rate (it runs 1/60 s frames as "
                "fast as it can)");
  return {o, {}};
}

}  // namespace app
