// A run recorded beside the input and played back on a fresh engine ends as it did, with a
// pause and a resurrection in it, seeded and from the clock, and with its window resized
// mid-run: nothing the game reads escapes the record. (The launch-level table over seeds, themes and grannies is in tests/app.)

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/player_controll.h"
#include "platform/ads/ads_ticker.h"
#include "platform/ads/house_ads.h"
#include "platform/render/screen.h"
#include "platform/replay/replay_listeners.h"
#include "platform/store/memory_store.h"
#include "platform/ui/button.h"
#include "run_support.h"
#include "scenes/autopilot.h"
#include "scenes/run_monitor.h"

namespace {

using run_test::ResetRunStatics;

// A player who pauses (Escape) and resumes, and on the first death takes the ad's
// resurrection. The keys go through the input, so the record has them and the replay
// makes them no more (`keys` false); the resurrection is a click on the button, past the
// input (as the autopilot's menu presses are), so the replay makes this player again for
// it.
class PausingPlayer final : public platform::FrameListener {
 public:
  PausingPlayer(platform::Engine& e, bool keys) : engine_(e), keys_(keys) {
    engine_.AddFrameListener(this);
  }
  ~PausingPlayer() override { engine_.RemoveFrameListener(this); }
  void OnInput(platform::Engine& e) override {
    const uint64_t f = e.GetTime().frameCount;
    if (keys_ && (f == 240 || f == 420)) e.GetInput().SetKey(platform::Key::Escape, true);
    if (keys_ && (f == 241 || f == 421)) e.GetInput().SetKey(platform::Key::Escape, false);
    if (f == 241) pausedScale_ = e.GetTime().timeScale;
    if (PlayerControll::playerState != PlayerState::Dead || resurrected_) return;
    if (deadAt_ < 0) deadAt_ = e.GetTime().unscaledTime;
    if (e.GetTime().unscaledTime - deadAt_ < 1.0) return;
    platform::SceneObject* o = e.Find("Ui/DeadMenu/Panel/ResurrectButton", false);
    if (auto* b = o ? o->GetComponent<platform::Button>() : nullptr) {
      b->Click();
      resurrected_ = true;
    }
  }
  bool Resurrected() const { return resurrected_; }
  float PausedScale() const { return pausedScale_; }

 private:
  platform::Engine& engine_;
  bool keys_;
  double deadAt_ = -1;
  bool resurrected_ = false;
  float pausedScale_ = -1;
};

// Resizes the window at the input stage, before the recorder, as the Display's event pump
// does on a resize: taller than the reference shape (the camera shows more above), then
// landscape (the view a 3:4 area between bars, the pointer's window pixels mapped anew).
class WindowTurner final : public platform::FrameListener {
 public:
  explicit WindowTurner(platform::Engine& e) : engine_(e) { engine_.AddFrameListener(this); }
  ~WindowTurner() override { engine_.RemoveFrameListener(this); }
  void OnInput(platform::Engine& e) override {
    const uint64_t f = e.GetTime().frameCount;
    if (f == 150) platform::Screen::SetWindowSize(1080, 2400);
    if (f == 900) platform::Screen::SetWindowSize(1280, 720);
  }

 private:
  platform::Engine& engine_;
};

struct Played {
  std::vector<std::string> summaries;
  platform::ReplayRecord record;
  bool resurrected = false;
  float pausedScale = -1;
};

constexpr uint64_t kFrames = 60 * 150;

// One launch at the game scene: recorded when `replay` is null, else that record played.
Played Launch(std::optional<uint32_t> seed, const platform::StoredValues& settings,
              const platform::ReplayRecord* replay, bool resized = false) {
  scenes::RegisterSceneComponents();
  ResetRunStatics();
  if (seed) {
    platform::SeedPolicy::Fix(*seed);
  } else {
    platform::SeedPolicy::Release();
    platform::SeedPolicy::ReplayClockDraws(replay ? replay->clockDraws
                                                  : std::vector<platform::SeedPolicy::ClockDraw>{});
  }
  platform::MemoryStore store(replay ? replay->settings : settings);
  platform::Store::ScopedCurrent current(store);
  platform::HouseAds ads(platform::AdsMode::Finish);
  platform::AdsService::SetCurrent(&ads);
  // The window a launch opens, as the app makes it at the record's size.
  platform::Screen::SetWindowSize(replay ? replay->width : platform::Screen::kDefaultWidth,
                                  replay ? replay->height : platform::Screen::kDefaultHeight);
  Played out;
  {
    platform::Engine engine({NC_TEST_ASSETS, 1.0f / 60.0f});
    platform::AdsTicker ticker;
    engine.AddFrameListener(&ticker);
    ads.Initialize(Vantorel::Constants::GAME_AD_ID(), Vantorel::Constants::AD_IS_TEST());
    EXPECT_TRUE(engine.LoadSceneNow("Game"));
    // The replay steers only by the record: no autopilot, no keys of the player's.
    std::optional<scenes::Autopilot> autopilot;
    if (!replay) autopilot.emplace(engine).SetRestartAllowed(false);
    PausingPlayer player(engine, /*keys=*/!replay);
    std::optional<WindowTurner> turner;
    if (resized && !replay) turner.emplace(engine);
    std::optional<platform::ReplayRecorder> recorder;
    std::optional<platform::ReplayPlayer> playback;
    if (replay) {
      playback.emplace(engine, *replay, platform::Screen::SetWindowSize);
    } else {
      platform::ReplayRecord header;
      header.seed = seed;
      header.settings = settings;
      header.width = platform::Screen::WindowWidth();
      header.height = platform::Screen::WindowHeight();
      recorder.emplace(engine, header);
    }
    scenes::RunMonitor monitor(engine, seed);
    const uint64_t frames = replay ? replay->frames.size() : kFrames;
    for (uint64_t i = 0; i < frames; ++i) engine.Frame(playback ? playback->NextDuration() : -1.0f);
    for (const scenes::RunSummary& s : monitor.Finished())
      out.summaries.push_back(scenes::FormatRunSummary(s));
    if (monitor.InRun()) out.summaries.push_back(scenes::FormatRunSummary(monitor.Current()));
    if (recorder) out.record = recorder->Record();
    out.resurrected = player.Resurrected();
    out.pausedScale = player.PausedScale();
    engine.DestroyAllObjects();
    engine.RemoveFrameListener(&ticker);
  }
  platform::AdsService::SetCurrent(nullptr);
  platform::Screen::SetWindowSize(platform::Screen::kDefaultWidth, platform::Screen::kDefaultHeight);
  platform::SeedPolicy::Release();
  ResetRunStatics();
  return out;
}

struct ReplayCase {
  std::optional<uint32_t> seed;
  int32_t granny;
  bool resized = false;  // the window resized twice mid-run
};

class ReplayInProcess : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(ReplayInProcess, APausedAndResurrectedRunEndsAsRecorded) {
  const platform::StoredValues settings = {
      {"ActivePlayerTypeId", GetParam().granny},
      {"OPENED_PLAYER_PREFIX" + std::string(NameOf(static_cast<PlayerTypeId>(GetParam().granny))),
       int32_t{1}}};
  const Played recorded = Launch(GetParam().seed, settings, nullptr, GetParam().resized);
  ASSERT_FALSE(recorded.summaries.empty());
  EXPECT_EQ(recorded.pausedScale, 0.0f) << "Escape did not pause the run";
  // The seeded cases are seeds whose first run dies within the frames; a run from the clock
  // may climb past them without dying, and then there is no resurrection to replay (the
  // replay must still agree with it).
  if (GetParam().seed) {
    EXPECT_TRUE(recorded.resurrected) << "the run never reached the resurrection";
  }
  // Through the file's bytes, as a kept run is.
  std::string error;
  const std::optional<platform::ReplayRecord> read =
      platform::DecodeReplay(platform::EncodeReplay(recorded.record), &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->Resized(), GetParam().resized);
  const Played replayed = Launch(GetParam().seed, {}, &*read);
  EXPECT_EQ(replayed.summaries, recorded.summaries);
  EXPECT_EQ(replayed.resurrected, recorded.resurrected);
  EXPECT_EQ(replayed.pausedScale, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(SeededAndFromTheClock, ReplayInProcess,
                         ::testing::Values(ReplayCase{20240612, 5}, ReplayCase{9, 3},
                                           ReplayCase{std::nullopt, 4},
                                           ReplayCase{20240612, 5, /*resized=*/true},
                                           ReplayCase{std::nullopt, 2, /*resized=*/true}));

}  // namespace
