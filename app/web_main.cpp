// nanaclimb in a web page (the WebAssembly build; app/main.cpp is the desktop's).
//
// The same engine, game and content as the desktop window, set up the same way; what
// differs is the browser's: the content is packed into nanaclimb.data and read from
// /assets; saved progress lives in the IndexedDB-backed folder platform::web::kSaveFolder,
// copied to IndexedDB after every set; tilt comes from device motion events; and the
// frame loop is the browser's animation frame (emscripten_set_main_loop), which calls
// Step once per frame with the measured frame time, as the desktop loop calls
// Engine::Frame. Nothing sleeps: the browser paces the frames.
//
// The page passes the query of its address as arguments, for these options only (the page
// drops any other): autoplay, seed, seconds, scene, theme, ads, no-shop, runs, verbose. For example
// index.html?autoplay&seed=7&seconds=60 plays a seeded minute and then logs the frame
// times. A challenge travels in the fragment: index.html#challenge=<text> (meta/challenge.h)
// opens that climb, at the start or when the fragment changes. A browser tab cannot close itself: the home screen offers no Quit here, and a quit
// request from elsewhere is logged and the game goes on. The phone's manners are the
// page's: vibration as the game's haptics, the screen kept awake during a run, the
// system's reduced-motion preference, the canvas density chosen from the frame times.

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "core/constants.h"
#include "core/game_types.h"
#include "core/player_controll.h"
#include "ghost/ghost_folder_shelf.h"
#include "meta/challenge_climb.h"
#include "meta/game_scenes_manager.h"
#include "platform/ads/ad_overlay.h"
#include "platform/ads/ads_ticker.h"
#include "platform/ads/house_ads.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source_component.h"
#include "platform/content.h"
#include "platform/engine.h"
#include "platform/haptics.h"
#include "platform/log.h"
#include "platform/render/display.h"
#include "platform/render/screen.h"
#include "platform/render/system.h"
#include "platform/system_prefs.h"
#include "platform/store/file_store.h"
#include "platform/store/synced_store.h"
#include "platform/web/browser.h"
#include "scenes/autopilot.h"
#include "scenes/challenge_requests.h"
#include "scenes/register.h"
#include "scenes/run_monitor.h"
#include "scenes/steering_mode.h"

namespace {

namespace Log = platform::Log;
namespace web = platform::web;

constexpr const char* kAssets = "/assets";
constexpr const char* kDefaultScene = "MainMenu";

// Logs every scene the game loads: the page's test knows from it that a tap started a run.
class SceneLogger final : public platform::FrameListener {
 public:
  void OnSceneLoaded(platform::Engine&, const std::string& name) override {
    Log::Info("scene " + name + " loaded");
  }
};

// Median and 99th percentile of a list of milliseconds.
std::string Percentiles(std::vector<double> ms) {
  if (ms.empty()) return "none";
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) {
    return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))];
  };
  char text[96];
  std::snprintf(text, sizeof text, "median %.2f ms, p99 %.2f ms, max %.2f ms", at(0.5), at(0.99),
                ms.back());
  return text;
}

// Everything of the running game. Made once and never destroyed: the page's lifetime is
// the game's, and the browser calls Step until the tab goes.
struct WebGame {
  explicit WebGame(const app::Options& o)
      : opt(o),
        engine({kAssets, 1.0f / 60.0f}),
        files(web::kSaveFolder),
        store(files, &web::SyncSaveFolder),
        ghosts(std::string(web::kSaveFolder) + "/ghosts", &web::SyncSaveFolder),
        ads(*platform::ParseAdsMode(o.adsMode.empty() ? "finish" : o.adsMode)) {}

  app::Options opt;
  platform::Engine engine;
  std::unique_ptr<platform::Display> display;
  platform::FileStore files;
  platform::SyncedStore store;
  // The kept ghosts, beside the settings in the save folder and copied to IndexedDB as
  // they are after each change.
  FolderGhostShelf ghosts;
  std::unique_ptr<platform::AudioSystem> audio;
  platform::HouseAds ads;
  platform::AdsTicker adsTicker;
  SceneLogger sceneLogger;
  std::unique_ptr<platform::AdOverlay> adOverlay;
  std::unique_ptr<web::DeviceMotionInput> motion;
  std::unique_ptr<scenes::SteeringModeListener> steering;
  std::unique_ptr<scenes::ChallengeRequests> challengeRequests;
  web::LinkSharing sharing;
  std::unique_ptr<scenes::Autopilot> autopilot;
  std::unique_ptr<scenes::RunMonitor> monitor;

  double lastMs = 0;
  size_t printed = 0;
  bool firstFrameTold = false;
  bool keptAwake = false;
  web::VibrationHaptics haptics;
  bool boundReported = false;
  // The game's own clock per frame: the time between frames and the time the frame's
  // work took (both in ms), for the figures an autoplay run with a bound logs.
  std::vector<double> intervals;
  std::vector<double> work;
};

WebGame* g_game = nullptr;
// When main() began, on the page's clock: what came before it is the download and
// compilation, what comes after it the game's own start.
double g_mainStartMs = 0;

void ReportRuns(WebGame& g) {
  const auto& done = g.monitor->Finished();
  for (; g.printed < done.size(); ++g.printed) {
    std::printf("%s\n", scenes::FormatRunSummary(done[g.printed]).c_str());
    std::fflush(stdout);
  }
  if (g.autopilot && g.opt.runs) g.autopilot->SetRestartAllowed(done.size() < *g.opt.runs);
}

// A challenge in the address's fragment (at the start, or a link opened in this tab): handed
// to the game, which opens it at this frame's input stage. A link that holds no whole
// challenge says so in the console and on screen, and the game goes on as it was.
void TakeChallengeLink() {
  const std::string link = web::TakeLink(Challenge::kMaxTextBytes + 64);
  if (link.find(Challenge::kFragmentKey) == std::string::npos) return;
  std::string error;
  if (std::optional<Challenge::Record> r = Challenge::ReadText(link, &error)) {
    Challenge::Request(std::move(*r));
    return;
  }
  Log::Error("this challenge link cannot be opened: " + error + "; the game starts as usual");
  web::PageNotice("This challenge link cannot be opened: " + error);
}

void Step(void* arg) {
  WebGame& g = *static_cast<WebGame*>(arg);
  TakeChallengeLink();
  const double now = web::PageMilliseconds();
  const float dt = std::min(0.1f, static_cast<float>((now - g.lastMs) / 1000.0));
  g.intervals.push_back(now - g.lastMs);
  g.lastMs = now;
  g.engine.Frame(dt);
  g.audio->Update();
  g.work.push_back(web::PageMilliseconds() - now);
  if (g.intervals.size() > 1) web::PageFrameTime(g.intervals.back());
  // The notch and rounded corners: read again now and then (a turn of the phone moves them).
  if (g.intervals.size() % 30 == 1) {
    const web::Insets in = web::SafeAreaInsets();
    platform::Screen::SetSafeInsets({in.top, in.right, in.bottom, in.left});
  }
  // The screen stays awake while a run goes on (not in the menus, not while paused).
  const bool awake = g.monitor->InRun() && g.engine.GetTime().timeScale > 0;
  if (awake != g.keptAwake) {
    g.keptAwake = awake;
    web::KeepScreenAwake(awake);
  }
  if (platform::QuitRequested()) {
    Log::Info("quit asked for: a browser tab cannot be closed by its page, the game goes on");
    platform::ClearQuitRequest();
  }
  ReportRuns(g);
  if (!g.firstFrameTold && g.display && g.display->DrawnFrames() > 0) {
    g.firstFrameTold = true;
    char text[128];
    std::snprintf(text, sizeof text,
                  "first frame drawn %.0f ms after the page began to load (main began at %.0f ms)",
                  web::PageMilliseconds(), g_mainStartMs);
    Log::Info(text);
    web::PageFirstFrameDrawn();
  }
  if (g.opt.seconds && !g.boundReported && g.engine.GetTime().unscaledTime >= *g.opt.seconds) {
    g.boundReported = true;
    // The first frame's interval is the start-up, not a frame.
    std::vector<double> intervals(g.intervals.begin() + 1, g.intervals.end());
    Log::Info("frame times over " + std::to_string(intervals.size()) + " frames: interval " +
              Percentiles(intervals) + "; work " + Percentiles(g.work));
    if (g.monitor->InRun())
      std::printf("%s\n", scenes::FormatRunSummary(g.monitor->Current()).c_str());
    std::fflush(stdout);
  }
}

}  // namespace

// The game time so far (stands still while the game is paused), for the page's test.
extern "C" EMSCRIPTEN_KEEPALIVE double nc_game_seconds() {
  return g_game ? g_game->engine.GetTime().time : 0.0;
}

// For the page's test of steering: the character's x in the world, whether it is alive,
// and the tilt the game reads (the acceleration's x, in g).
extern "C" EMSCRIPTEN_KEEPALIVE double nc_player_x() {
  return PlayerControll::xPos;
}
extern "C" EMSCRIPTEN_KEEPALIVE int nc_player_alive() {
  return PlayerControll::playerState != PlayerState::Dead ? 1 : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE double nc_tilt_x() {
  return g_game ? g_game->engine.GetInput().Acceleration().x : 0.0;
}

int main(int argc, char** argv) {
  g_mainStartMs = web::PageMilliseconds();
  const app::ParseResult parsed =
      app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  app::Options opt;
  if (parsed.options) {
    opt = *parsed.options;
  } else {
    Log::Error("the page's options were not understood (" + parsed.error +
               "); the game starts as usual");
  }
  Log::SetVerbose(opt.verbose);
  if (opt.seed) platform::SeedPolicy::Fix(*opt.seed);

  scenes::RegisterSceneComponents();
  if (!opt.theme.empty()) {
    SceneName theme{};
    if (ParseEnum(opt.theme, theme) && IsTheme(theme))
      GameScenesManager::themeOfThisLaunch = theme;
    else
      Log::Error("theme '" + app::Printable(opt.theme) + "' is not a theme; the shop's choice is used");
  }

  g_game = new WebGame(opt);
  WebGame& g = *g_game;
  platform::DisplayConfig dc;
  dc.width = opt.width;
  dc.height = opt.height;
  dc.skipUnchangedFrames = true;
  // The page's WebGL canvas: a browser hides which rasteriser is behind it, and its
  // software path (SwiftShader) is its own affair.
  dc.renderer = platform::RendererChoice::kGl;
  std::string error;
  g.display = platform::Display::Create(g.engine, dc, &error);
  if (!g.display) {
    Log::Error("the game cannot draw in this browser: " + error);
    web::PageStartFailed("no drawing: " + error);
    return 1;
  }
  platform::Store::SetCurrent(&g.store);
  GhostShelf::Install(&g.ghosts);
  // A browser tab cannot close itself: no Quit on the home screen.
  platform::SetQuitSupported(false);
  platform::CurrentSystemPrefs().reduceMotion = web::PrefersReducedMotion();
  platform::CurrentSystemPrefs().touchScreen = web::TouchScreen();
  platform::Haptics::SetCurrent(&g.haptics);

  platform::AudioOptions ao;
  ao.assetsDir = g.engine.Config().assetsDir;
  // As on the desktop: sounds are synthesised after the first frame (here on the main
  // thread, one clip per frame), so the home screen does not wait for the music.
  ao.backgroundSynthesis = true;
  g.audio = std::make_unique<platform::AudioSystem>(ao);
  platform::SetCurrentAudioSystem(g.audio.get());

  platform::AdsService::SetCurrent(&g.ads);
  if (g.ads.IsSupported())
    g.ads.Initialize(Vantorel::Constants::GAME_AD_ID(), Vantorel::Constants::AD_IS_TEST());
  g.engine.AddFrameListener(&g.adsTicker);
  g.engine.AddFrameListener(&g.sceneLogger);
  g.adOverlay = std::make_unique<platform::AdOverlay>(g.engine, g.ads);
  g.motion = std::make_unique<web::DeviceMotionInput>(g.engine);
  g.steering = std::make_unique<scenes::SteeringModeListener>(g.engine);
  g.challengeRequests = std::make_unique<scenes::ChallengeRequests>(g.engine);
  platform::Sharing::SetCurrent(&g.sharing);

  std::string scene = opt.scene.empty() ? kDefaultScene : opt.scene;
  if (const std::vector<std::string> names = app::SceneNames(kAssets);
      std::find(names.begin(), names.end(), scene) == names.end()) {
    Log::Error("no scene '" + app::Printable(scene) + "'; starting at " + kDefaultScene);
    scene = kDefaultScene;
  }
  if (!g.engine.LoadSceneNow(scene)) {
    web::PageStartFailed("the scene " + scene + " could not be loaded");
    return 1;
  }
  if (opt.autoplay) {
    g.autopilot = std::make_unique<scenes::Autopilot>(g.engine);
    g.autopilot->SetShopping(!opt.noShop);
  }
  g.monitor = std::make_unique<scenes::RunMonitor>(g.engine, opt.seed);

  g.lastMs = web::PageMilliseconds();
  // 0 frames per second: the browser's animation frame. main returns; the loop goes on.
  emscripten_set_main_loop_arg(&Step, g_game, 0, 0);
  return 0;
}
