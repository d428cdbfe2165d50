// nanaclimb: the game in a window, or headless for tests, demos and balance runs.
// See app/options.h for the command line.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/challenge_file.h"
#include "app/frame_pacer.h"
#include "app/options.h"
#include "app/startup_trace.h"
#include "app/termination.h"
#include "app/version.h"
#include "app/window_loop.h"
#include "core/constants.h"
#include "core/game_types.h"
#include "ghost/ghost_folder_shelf.h"
#include "meta/challenge_climb.h"
#include "meta/daily_screen.h"
#include "meta/game_scenes_manager.h"
#include "platform/ads/ad_overlay.h"
#include "platform/ads/ads_ticker.h"
#include "platform/ads/house_ads.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source_component.h"
#include "platform/content.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/display.h"
#include "platform/render/screen.h"
#include "platform/replay/replay_listeners.h"
#include "platform/replay/replay_record.h"
#include "platform/render/pad_haptics.h"
#include "platform/render/raster_store.h"
#include "platform/render/svg_cache.h"
#include "platform/render/text_cache.h"
#include "platform/render/system.h"
#include "platform/store/data_folder_lock.h"
#include "platform/store/file_store.h"
#include "platform/store/memory_store.h"
#include "scenes/autopilot.h"
#include "scenes/challenge_requests.h"
#include "scenes/register.h"
#include "scenes/run_monitor.h"
#include "scenes/steering_mode.h"

namespace {

namespace Log = platform::Log;

constexpr const char* kDefaultScene = "MainMenu";
constexpr double kDefaultHeadlessSeconds = 10.0;
// An autoplay run without a bound ends at the character's death; this caps a run that
// never dies (game time).
constexpr double kAutoplayCapSeconds = 3600.0;

// Marks the end of the engine's update in the first traced frames: registered before the
// Display, its OnDraw runs just before the Display draws.
class TraceUpdateEnd final : public platform::FrameListener {
 public:
  TraceUpdateEnd(platform::Engine& engine, app::StartupTrace& trace)
      : engine_(engine), trace_(trace) {
    engine_.AddFrameListener(this);
  }
  ~TraceUpdateEnd() override { engine_.RemoveFrameListener(this); }
  TraceUpdateEnd(const TraceUpdateEnd&) = delete;
  TraceUpdateEnd& operator=(const TraceUpdateEnd&) = delete;
  void OnDraw(platform::Engine&) override {
    if (!done_) trace_.Mark("first frame's update");
    done_ = true;
  }

 private:
  platform::Engine& engine_;
  app::StartupTrace& trace_;
  bool done_ = false;
};

// The kept runs in the data folder: the last one and the one of the best score.
constexpr const char* kLastRunFile = "last-run.ncreplay";
constexpr const char* kBestRunFile = "best-run.ncreplay";
constexpr const char* kGhostFolder = "ghosts";

// A window's measured frame duration, rounded to a tenth of a millisecond, so that a
// record keeps a few durations that pack well instead of a new float each frame (a
// difference of at most 50 microseconds a frame, far below what a player can notice).
float RoundedFrameDuration(float measured) {
  return std::round(measured * 1e4f) / 1e4f;
}

// Keeps the runs of a launch that is not a replay in the data folder (replay_record.h).
class RunKeeper {
 public:
  RunKeeper(platform::Engine& engine, std::filesystem::path folder, platform::ReplayRecord header)
      : folder_(std::move(folder)), recorder_(engine, std::move(header)) {
    std::string error;
    const std::filesystem::path best = folder_ / kBestRunFile;
    std::error_code ec;
    if (!std::filesystem::exists(best, ec)) return;
    if (std::optional<platform::ReplayRecord> r = platform::ReadReplayFile(best, &error)) {
      bestScore_ = r->score;
      return;
    }
    // Not lost: a record this version cannot read (a newer game's) is moved aside.
    const std::filesystem::path aside = best.string() + ".unreadable";
    std::filesystem::rename(best, aside, ec);
    Log::Error(error + "; moved to " + aside.string());
  }
  // The run with this summary ended (or was cut short): the launch so far is the last run,
  // and the best one when its score beats the kept best.
  void Keep(const scenes::RunSummary& run) {
    platform::ReplayRecord r = recorder_.Record();
    r.score = run.score;
    r.summary = scenes::FormatRunSummary(run);
    std::string error;
    if (!platform::WriteReplayFile(folder_ / kLastRunFile, r, &error)) Log::Error(error);
    if (bestScore_ && run.score <= *bestScore_) return;
    if (platform::WriteReplayFile(folder_ / kBestRunFile, r, &error)) {
      bestScore_ = run.score;
    } else {
      Log::Error(error);
    }
  }

 private:
  std::filesystem::path folder_;
  platform::ReplayRecorder recorder_;
  std::optional<int32_t> bestScore_;

 public:
  // A challenge handed to the game now: kept in the record, so its replay opens it too.
  void NoteOpened(const Challenge::Record& c) { recorder_.NoteOpened(Challenge::ToText(c)); }
};

std::filesystem::path DataDir(const app::Options& o) {
  if (!o.dataDir.empty()) return o.dataDir;
  if (char* pref = SDL_GetPrefPath("NanaClimb", "NanaClimb")) {
    std::filesystem::path p(pref);
    SDL_free(pref);
    return p;
  }
  Log::Error(std::string("no per-user data folder (") + SDL_GetError() +
             "); using ./nanaclimb-data");
  return "nanaclimb-data";
}

std::string AssetsDir(const app::Options& o) {
  if (!o.assetsDir.empty()) return o.assetsDir;
  // Found from the binary's own location, wherever it was installed: next to it (a copied
  // folder), then the installed layout (<prefix>/bin and <prefix>/share/nanaclimb), then the
  // source tree it was built from.
  if (char* base = SDL_GetBasePath()) {
    const std::filesystem::path bin(base);
    SDL_free(base);
    for (const std::filesystem::path& p :
         {bin / "assets", (bin / ".." / "share" / "nanaclimb").lexically_normal()}) {
      std::error_code ec;
      if (std::filesystem::is_directory(p / "scenes", ec)) return p.string();
    }
  }
  return NC_DEFAULT_ASSETS;
}

// The launch; main's own part is the answer to the signals around it.
int Run(int argc, char** argv) {
  // Under a file-size limit (ulimit -f) a write past it would end the process with SIGXFSZ,
  // at the first save; ignored, the write fails with EFBIG instead, which the settings store
  // handles as it does a full disk (values kept in memory, logged, retried).
  std::signal(SIGXFSZ, SIG_IGN);
  app::StartupTrace trace;
  const app::ParseResult parsed =
      app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::fprintf(stderr, "nanaclimb: %s\n%s", parsed.error.c_str(), app::UsageText().c_str());
    return 2;
  }
  app::Options opt = *parsed.options;
  if (opt.help) {
    std::printf("%s", app::HelpText(AssetsDir(opt)).c_str());
    return 0;
  }
  if (opt.version) {
    std::printf("%s", app::VersionText().c_str());
    return 0;
  }
  Log::SetVerbose(opt.verbose);
  if (!opt.logFile.empty() && !Log::SetFile(opt.logFile)) return 2;
  // A replay is read and checked whole before anything starts: a bad record is refused,
  // never half-played. Its seeds are put in place before the first source is made.
  std::optional<platform::ReplayRecord> replay;
  if (!opt.replay.empty()) {
    std::string error;
    replay = platform::ReadReplayFile(opt.replay, &error);
    if (!replay) {
      // A friend's challenge is no replay, but it is what the player meant to play.
      std::string challengeError;
      if (const std::optional<Challenge::Record> c = app::ReadChallengeFile(opt.replay, &challengeError)) {
        Log::Info(app::Printable(opt.replay) + " is a challenge, not a replay: a climb of seed " +
                  std::to_string(c->seed) + " in " + c->theme + " to beat " +
                  std::to_string(c->score) + "; climbing it as --challenge would");
        if (!opt.theme.empty() || !opt.scene.empty()) {
          std::fprintf(stderr, "nanaclimb: --replay %s is a challenge, which takes no --theme or --scene\n",
                       app::Printable(opt.replay).c_str());
          return 2;
        }
        opt.challenge = opt.replay;
        opt.replay.clear();
      } else {
        std::fprintf(stderr, "nanaclimb: --replay %s\n", error.c_str());
        return 2;
      }
    }
  }
  // A headless replay puts each frame's recorded size back on its offscreen target. A
  // window's size is the player's and the desktop's (a tiling desktop, a phone's turn, a
  // fullscreen) and cannot be set frame by frame, so a record resized mid-run is refused
  // there, whole, rather than played to another end.
  if (replay && !opt.headless && replay->Resized()) {
    std::fprintf(stderr,
                 "nanaclimb: --replay %s: its window was resized during the run, which only a "
                 "--headless replay plays back\n",
                 app::Printable(opt.replay).c_str());
    return 2;
  }
  std::optional<Challenge::Record> challenge;
  if (!opt.challenge.empty()) {
    std::string error;
    challenge = app::ReadChallengeFile(opt.challenge, &error);
    if (!challenge) {
      std::fprintf(stderr, "nanaclimb: --challenge %s\n", error.c_str());
      return 2;
    }
    // Opened at the first frame (scenes::ChallengeRequests), as a dropped file is.
    Challenge::Request(*challenge);
  }
  if (replay) {
    opt.seed = replay->seed;
    if (!replay->seed) platform::SeedPolicy::ReplayClockDraws(replay->clockDraws);
    opt.theme = replay->theme;
    opt.scene = replay->scene;
    opt.adsMode = replay->adsMode;
    opt.width = replay->width;
    opt.height = replay->height;
    opt.autoplay = replay->autopilot;
    opt.noShop = !replay->autopilotShops;
    opt.runs = replay->runs;
  }
  if (opt.seed) platform::SeedPolicy::Fix(*opt.seed);

  scenes::RegisterSceneComponents();
  if (!opt.theme.empty()) {
    SceneName theme{};
    if (!ParseEnum(opt.theme, theme) || !IsTheme(theme)) {
      std::fprintf(stderr,
                   "nanaclimb: --theme: '%s' is not a theme (Game, GameMilitary, Heaven, Hell, "
                   "Halloween, Hospital, Sky)\n",
                   app::Printable(opt.theme).c_str());
      return 2;
    }
    GameScenesManager::themeOfThisLaunch = theme;
  }

  const std::string assets = AssetsDir(opt);
  // Checked first: without it, the first file that fails to load (the ads settings) would
  // be the message, and would not say what is wrong.
  if (const std::string problem = app::ContentFolderProblem(assets); !problem.empty()) {
    std::fprintf(stderr, "nanaclimb: %scontent folder %s\n",
                 opt.assetsDir.empty() ? "" : "--assets: ", problem.c_str());
    return 2;
  }
  Log::Info("content from " + app::Printable(assets));
  platform::Engine engine({assets, 1.0f / 60.0f});
  std::optional<TraceUpdateEnd> traceUpdateEnd;
  if (opt.traceStartup) traceUpdateEnd.emplace(engine, trace);
  trace.Mark("options and engine");

  const std::filesystem::path dataDir = DataDir(opt);
  // One copy of the game per data folder, or each would write its progress over the
  // other's. A second window is refused (a player who launched twice is told, and the
  // first copy's progress is safe); a second headless run (a tool, a measurement) plays on
  // a copy of the folder's settings in memory and writes nothing there.
  // A replay plays on its record's settings in memory and touches nothing there.
  std::optional<platform::DataFolderLock> folderLock;
  if (!replay) folderLock.emplace(dataDir);
  const bool folderInUse =
      folderLock && folderLock->GetState() == platform::DataFolderLock::State::kInUse;
  if (folderInUse && !opt.headless) {
    Log::Error(folderLock->Error() +
               "; close it first, or give this copy a folder of its own with --data-dir");
    const std::string text = "Nana Climb is already running with this save folder:\n" +
                             dataDir.string() + "\n\nClose the other copy first.";
    // Without a display there is no box to show; the error line has said it.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Nana Climb", text.c_str(), nullptr);
    return 1;
  }
  if (folderInUse) {
    Log::Error(folderLock->Error() +
               "; this headless run plays on its settings in memory and saves nothing there");
  } else if (folderLock && !folderLock->Held()) {
    Log::Info(folderLock->Error() + "; going on without it");
  }
  // Art rasterised once is kept in the data folder, so the next launch shows its first
  // screen without rasterising it again.
  if (folderLock && !folderInUse) platform::SetRasterStoreFolder((dataDir / "raster-cache").string());

  // Window first: without a display the run turns headless.
  std::string error;
  std::unique_ptr<platform::Display> display;
  if (!opt.headless) {
    platform::DisplayConfig dc;
    dc.width = opt.width;
    dc.height = opt.height;
    dc.renderer = opt.renderer == app::Options::Renderer::Gl         ? platform::RendererChoice::kGl
                  : opt.renderer == app::Options::Renderer::Software ? platform::RendererChoice::kSoftware
                                                                     : platform::RendererChoice::kAuto;
    // A menu that stands still is not drawn again: no GPU (or rasteriser) work at all.
    dc.skipUnchangedFrames = true;
    // Frames paced by the display where its driver can (frame_pacer.h).
    dc.vsync = true;
    display = platform::Display::Create(engine, dc, &error);
    if (!display) {
      Log::Info("no display available (" + error + "): running the headless autoplay demo instead");
      opt.headless = true;
      opt.autoplay = true;
    }
  }
  if (opt.headless) {
    platform::DisplayConfig dc;
    dc.headless = true;
    // Headless frames are not drawn unless a picture is asked for: the screenshot draws
    // the last frame itself.
    dc.drawEveryFrame = opt.traceStartup;
    dc.width = opt.width;
    dc.height = opt.height;
    display = platform::Display::Create(engine, dc, &error);
    if (!display) Log::Error("headless drawing unavailable: " + error);
  }
  trace.Mark(opt.headless ? "offscreen target"
                          : (display->SoftwareRenderer() ? "software window" : "window"));

  std::optional<platform::FileStore> fileStore;
  std::optional<platform::MemoryStore> copyStore;
  if (replay) {
    platform::Store::SetCurrent(&copyStore.emplace(replay->settings));
  } else if (folderInUse) {
    std::string problem;
    copyStore.emplace(platform::FileStore::ReadValues(dataDir, &problem));
    if (!problem.empty()) Log::Error(problem);
    platform::Store::SetCurrent(&*copyStore);
  } else {
    platform::Store::SetCurrent(&fileStore.emplace(dataDir));
  }
  trace.Mark("store");

  // Headless runs never touch a sound card: the dummy driver keeps sources working.
  if (opt.headless && !SDL_getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  platform::AudioOptions ao;
  ao.assetsDir = engine.Config().assetsDir;
  // Sounds are synthesised after the first frame, off the main thread where the build has
  // threads; the music starts as soon as its loop is ready.
  ao.backgroundSynthesis = true;
  platform::AudioSystem audio(ao);
  platform::SetCurrentAudioSystem(&audio);
  trace.Mark("sound device");

  const std::string adsMode = opt.adsMode.empty() ? "finish" : opt.adsMode;
  platform::HouseAds ads(*platform::ParseAdsMode(adsMode));
  platform::AdsService::SetCurrent(&ads);
  // The service is started once for the whole application, so that the rescue on the
  // death menu finds it ready wherever the player came from.
  if (ads.IsSupported())
    ads.Initialize(Vantorel::Constants::GAME_AD_ID(), Vantorel::Constants::AD_IS_TEST());
  platform::AdsTicker adsTicker;
  engine.AddFrameListener(&adsTicker);
  platform::AdOverlay adOverlay(engine, ads);
  // A pulse of the game's haptics rumbles the connected game pads.
  platform::PadHaptics padHaptics;
  platform::Haptics::SetCurrent(&padHaptics);
  // Tilt or touch (a touch screen steers by fingers held left or right).
  scenes::SteeringModeListener steering(engine);
  // The kept ghosts (ghosts/ in the data folder), for a launch that holds its folder and is
  // not a replay: a replay and a copy on a folder in use write nothing there. Declared
  // before the teardown, so a run given up as the launch ends is still kept.
  std::optional<FolderGhostShelf> ghostShelf;
  if (!replay && !folderInUse) GhostShelf::Install(&ghostShelf.emplace(dataDir / kGhostFolder));
  struct ShelfOff {
    ~ShelfOff() { GhostShelf::Install(nullptr); }
  } shelfOff;
  // A challenge given or dropped is opened at a frame's input stage.
  scenes::ChallengeRequests challengeRequests(engine);
  // "Challenge a friend" writes a file in the data folder; a replay, or a copy that does
  // not hold the folder, writes nothing there.
  std::optional<app::FileSharing> fileSharing;
  if (!replay && folderLock && !folderInUse) platform::Sharing::SetCurrent(&fileSharing.emplace(dataDir));
  // Declared last, so it runs first on every way out: the scene goes while the store,
  // sound and ads its components use still exist, then the globals are cleared.
  struct Teardown {
    platform::Engine& engine;
    platform::FrameListener* ticker;
    ~Teardown() {
      engine.DestroyAllObjects();
      engine.RemoveFrameListener(ticker);
      platform::AdsService::SetCurrent(nullptr);
      platform::Haptics::SetCurrent(nullptr);
      platform::Sharing::SetCurrent(nullptr);
      platform::SetCurrentAudioSystem(nullptr);
      platform::Store::SetCurrent(nullptr);
    }
  } teardown{engine, &adsTicker};

  const std::string scene = opt.scene.empty() ? kDefaultScene : opt.scene;
  if (const std::vector<std::string> names = app::SceneNames(assets);
      std::find(names.begin(), names.end(), scene) == names.end()) {
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + app::Printable(n);
    std::fprintf(stderr, "nanaclimb: --scene: no scene '%s' in %s; the scenes are: %s\n",
                 app::Printable(scene).c_str(), app::Printable(assets).c_str(), list.c_str());
    return 2;
  }
  trace.Mark("ads and the rest");
  const double synthesisBeforeLoad = audio.SynthesisSeconds();
  if (!engine.LoadSceneNow(scene)) return 1;
  trace.Mark("scene " + scene);
  {
    char detail[64];
    std::snprintf(detail, sizeof detail, "of it sound synthesis %.1f",
                  (audio.SynthesisSeconds() - synthesisBeforeLoad) * 1e3);
    trace.Detail(detail);
  }
  // Logs the trace once the first frame has been drawn (and shown, in a window).
  bool traced = !opt.traceStartup;
  auto traceFirstFrame = [&]() {
    if (traced || !display || display->DrawnFrames() == 0) return;
    traced = true;
    trace.Mark("first frame's draw");
    platform::Renderer2D& r = display->Renderer();
    char detail[256];
    std::snprintf(detail, sizeof detail,
                  "of it making %llu pictures %.1f, %llu of them kept from the last launch, "
                  "opening %zu font sizes %.1f, rendering %llu strings %.1f, %llu of them kept",
                  static_cast<unsigned long long>(r.Svgs().RasterizeCount()),
                  r.Svgs().RasterizeSeconds() * 1e3,
                  static_cast<unsigned long long>(r.Svgs().StoreLoadCount()),
                  r.Texts().FontCount(),
                  r.Texts().FontOpenSeconds() * 1e3,
                  static_cast<unsigned long long>(r.Texts().TexturesMade()),
                  r.Texts().RenderSeconds() * 1e3,
                  static_cast<unsigned long long>(r.Texts().StoreLoadCount()));
    trace.Detail(detail);
    traceUpdateEnd.reset();
    Log::Info(trace.Line(app::StartupTrace::MsSinceExec()));
  };
  std::unique_ptr<scenes::Autopilot> autopilot;
  if (opt.autoplay) {
    autopilot = std::make_unique<scenes::Autopilot>(engine);
    autopilot->SetShopping(!opt.noShop);
    // A launch that starts on the daily screen (--daily, or its replay) plays the day's climb.
    static_assert(std::string_view(app::kDailyScene) == DailyScreen::kSceneName);
    autopilot->SetDailyClimb(scene == app::kDailyScene);
  }
  // Added after every source of input (the Display's pump, the autopilot): the recorder
  // keeps, and the player puts back, what they fed.
  std::optional<platform::ReplayPlayer> player;
  if (replay) {
    platform::ReplayPlayer::Resize resize;
    if (opt.headless) {
      resize = [&display](int w, int h) {
        if (!display || !display->Resize(w, h)) platform::Screen::SetWindowSize(w, h);
      };
    }
    player.emplace(engine, *replay, std::move(resize));
  }
  std::optional<RunKeeper> keeper;
  if (!replay && !folderInUse) {
    platform::ReplayRecord header;
    header.seed = opt.seed;
    header.scene = scene;
    header.theme = opt.theme;
    header.adsMode = adsMode;
    header.width = platform::Screen::WindowWidth() > 0 ? platform::Screen::WindowWidth() : opt.width;
    header.height = platform::Screen::WindowHeight() > 0 ? platform::Screen::WindowHeight() : opt.height;
    header.settings = fileStore->Values();
    header.autopilot = opt.autoplay;
    header.autopilotShops = !opt.noShop;
    header.limitRestarts = opt.headless || opt.runs.has_value();
    header.runs = opt.runs.value_or(1);
    keeper.emplace(engine, dataDir, std::move(header));
    if (challenge) keeper->NoteOpened(*challenge);
  }
  scenes::RunMonitor monitor(engine, opt.seed);
  // Prints each run's summary line as the run ends; true once the wanted runs are done.
  size_t printed = 0;
  const size_t wantedRuns = opt.runs ? *opt.runs : 1;
  const bool limitRestarts = replay ? replay->limitRestarts : opt.headless || opt.runs.has_value();
  auto reportRuns = [&]() {
    const auto& done = monitor.Finished();
    for (; printed < done.size(); ++printed) {
      std::printf("%s\n", scenes::FormatRunSummary(done[printed]).c_str());
      std::fflush(stdout);
      if (keeper) keeper->Keep(done[printed]);
    }
    if (autopilot && limitRestarts)
      autopilot->SetRestartAllowed(done.size() < wantedRuns);
    return done.size() >= wantedRuns;
  };

  // A replay hands the game the challenges its launch opened, each before the frame it
  // opened in, as the launch did.
  size_t nextOpened = 0;
  auto replayOpenings = [&]() {
    for (; replay && nextOpened < replay->opened.size() &&
           replay->opened[nextOpened].frame <= player->FramesPlayed();
         ++nextOpened) {
      std::string error;
      if (std::optional<Challenge::Record> c = Challenge::ReadText(replay->opened[nextOpened].text, &error))
        Challenge::Request(std::move(*c));
      else
        Log::Error("the replay's challenge cannot be read: " + error);
    }
  };
  replayOpenings();

  const auto start = std::chrono::steady_clock::now();
  if (opt.headless) {
    const double seconds = opt.seconds    ? *opt.seconds
                           : opt.autoplay ? kAutoplayCapSeconds
                                          : kDefaultHeadlessSeconds;
    const uint64_t frames = replay        ? replay->frames.size()
                            : opt.frames ? *opt.frames
                                         : static_cast<uint64_t>(seconds * 60.0 + 0.5);
    for (uint64_t i = 0; i < frames && !platform::QuitRequested(); ++i) {
      engine.Frame(player ? player->NextDuration() : -1.0f);
      traceFirstFrame();
      audio.Update();
      // Nobody can mend a broken scene in a headless run; the autopilot would ask for it
      // again every frame. Its load already logged the reason.
      if (engine.FailedSceneLoads() > 0) return 1;
      if (reportRuns() && opt.autoplay) break;
      if (app::TerminationSignal() != 0) platform::RequestQuit();
      replayOpenings();
    }
  } else {
    app::FramePacer pacer({display->RefreshRate(), opt.fps.value_or(0), display->PresentsWithVsync()});
    bool sceneBroke = false;
    const app::WindowLoop::Bounds bounds{
        replay ? std::optional<uint64_t>(replay->frames.size()) : opt.frames, opt.seconds};
    app::WindowLoop loop(engine, *display, pacer, bounds, [&] {
      traceFirstFrame();
      // A challenge file dropped on the window: read here, opened at the next frame.
      for (const std::string& path : display->TakeDroppedFiles()) {
        std::string error;
        if (std::optional<Challenge::Record> c = app::ReadChallengeFile(path, &error)) {
          if (keeper) keeper->NoteOpened(*c);
          Challenge::Request(std::move(*c));
        } else {
          // Said where the player looks, as a desktop program answers a file it cannot
          // open: a message box over the window (the game waits while it shows).
          Log::Error("the file dropped is no challenge to climb: " + error);
          const std::string text = "This file is no challenge to climb:\n" + error;
          SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Nana Climb", text.c_str(), nullptr);
        }
      }
      replayOpenings();
      audio.Update();
      sceneBroke = autopilot && engine.FailedSceneLoads() > 0;
      reportRuns();
      if (app::TerminationSignal() != 0) platform::RequestQuit();
      return !sceneBroke;
    });
    if (player) {
      loop.SetFrameDuration([&](float) { return player->NextDuration(); });
    } else {
      loop.SetFrameDuration(RoundedFrameDuration);
    }
    loop.Run();
    if (sceneBroke) return 1;
    Log::Info("frames drawn " + std::to_string(display->DrawnFrames()) + ", left out unchanged " +
              std::to_string(display->SkippedFrames()) + "; " + pacer.Describe());
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  if (!opt.screenshot.empty()) {
    if (!display || !display->SaveScreenshot(opt.screenshot)) return 1;
  }
  // The runs of this process: those that ended, and one cut short by the time bound.
  std::vector<scenes::RunSummary> runs = monitor.Finished();
  if (monitor.InRun()) {
    runs.push_back(monitor.Current());
    std::printf("%s\n", scenes::FormatRunSummary(runs.back()).c_str());
    std::fflush(stdout);
    if (keeper) keeper->Keep(runs.back());
  }
  // A replay that went otherwise than its record (a record of another build of the game,
  // whose play differs) says so instead of passing for the recorded run.
  if (replay && !replay->summary.empty() &&
      (runs.empty() || scenes::FormatRunSummary(runs.back()) != replay->summary)) {
    Log::Error("the replay of " + opt.replay + " did not end as the recorded run did: " +
               replay->summary);
    return 1;
  }
  if (!opt.summaryJson.empty() && runs.empty()) {
    Log::Error("no run took place (the game scene never started), so there is no summary for " +
               app::Printable(opt.summaryJson));
    return 1;
  }
  if (!opt.summaryJson.empty()) {
    std::ofstream json(opt.summaryJson, std::ios::trunc);
    if (runs.size() == 1) {
      json << scenes::RunSummaryJson(runs[0]) << "\n";
    } else {
      json << "[\n";
      for (size_t i = 0; i < runs.size(); ++i)
        json << "  " << scenes::RunSummaryJson(runs[i]) << (i + 1 < runs.size() ? ",\n" : "\n");
      json << "]\n";
    }
    if (!json) {
      Log::Error("cannot write the run summary to " + app::Printable(opt.summaryJson));
      return 1;
    }
  }
  char summary[256];
  std::snprintf(summary, sizeof summary,
                "run: scene %s, %llu frames, %.2f s game time, %.3f s wall, seed %s",
                app::Printable(scene).c_str(),
                static_cast<unsigned long long>(engine.GetTime().frameCount), engine.GetTime().time,
                wall, opt.seed ? std::to_string(*opt.seed).c_str() : "clock");
  Log::Info(summary);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // First, before SDL puts handlers of its own in their place.
  app::InstallTerminationHandlers();
  const int code = Run(argc, argv);
  // Everything of the launch is gone by now; a launch asked to quit by a signal ends by it.
  app::EndByTerminationSignal();
  return code;
}
