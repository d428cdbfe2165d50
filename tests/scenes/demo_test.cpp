// The engine demo as a player meets it: headless, driven by scripted taps.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/ads/ad_overlay.h"
#include "platform/ads/house_ads.h"
#include "platform/engine.h"
#include "platform/render/display.h"
#include "platform/store/file_store.h"
#include "platform/ui/ui_text.h"
#include "scenes/demo_components.h"
#include "scenes/demo_panel.h"
#include "scenes/register.h"

namespace scenes {
namespace {
using namespace platform;

// One run of the demo: engine, headless display, ads, on a settings folder.
struct DemoRun {
  // The store and ads are made current before the scene loads, so its components can find them
  // from the start. Two runs on the same folder share what was saved there.
  explicit DemoRun(const std::filesystem::path& dataDir) : store(dataDir) {
    RegisterSceneComponents();
    Store::SetCurrent(&store);
    AdsService::SetCurrent(&ads);
    DisplayConfig dc;
    dc.headless = true;
    dc.drawEveryFrame = false;
    display = Display::Create(engine, dc);
    overlay = std::make_unique<AdOverlay>(engine, ads);
    EXPECT_TRUE(engine.LoadSceneNow("Demo"));
  }
  // Scene objects go first, while everything they may use still exists, then the overlay and
  // display that were built on the engine. The global pointers are cleared before the store and
  // ads they point to are destroyed as members.
  ~DemoRun() {
    engine.DestroyAllObjects();
    overlay.reset();
    display.reset();
    AdsService::SetCurrent(nullptr);
    Store::SetCurrent(nullptr);
  }
  // A press and release at a view point (pixels from the top-left).
  void Tap(Vec2 p) {
    const uint64_t f = engine.GetTime().frameCount;
    // The point goes in as a window position without conversion, so the view must start at the
    // window's corner. Press and release fall on successive frames, and a third frame follows
    // them.
    engine.Script().Pointer(f + 1, p, true);
    engine.Script().Pointer(f + 2, p, false);
    engine.RunFrames(3);
    // Ad results reach the game at the start of a frame.
    ads.Tick(engine.GetTime().unscaledTime);
  }
  void Run(double seconds) {
    // The cast drops a fraction of a frame. At the engine's step of 1/60 s, 5.0 seconds is 300
    // frames.
    const uint64_t frames = static_cast<uint64_t>(seconds * 60);
    for (uint64_t i = 0; i < frames; ++i) {
      ads.Tick(engine.GetTime().unscaledTime);
      engine.Frame();
    }
  }
  std::string Label(const char* path) { return engine.Find(path)->GetComponent<UiText>()->Text(); }

  // Members are destroyed in reverse order, so the engine, declared after the store and ads, goes
  // before them.
  FileStore store;
  HouseAds ads{AdsMode::Finish};
  Engine engine{EngineConfig{NC_TEST_ASSETS, 1.0f / 60.0f}};
  std::unique_ptr<Display> display;
  std::unique_ptr<AdOverlay> overlay;
};

constexpr Vec2 kClickButton{115, 100};
constexpr Vec2 kMusicToggle{242, 94};
constexpr Vec2 kAdButton{425, 100};

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a folder of its own name, emptied before it starts, so saved values from an
    // earlier execution cannot leak in.
    dir_ = std::filesystem::path(NC_TEST_BINARY_DIR) / "demo-test-data" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(DemoTest, ClicksAndTheMusicSwitchSurviveARestart) {
  {
    // The block ends the first run before the second begins. Were they to overlap, the first one's
    // destructor would clear the current store and ads set by the second.
    DemoRun run(dir_);
    run.engine.RunFrames(2);
    EXPECT_EQ(run.Label("Ui/Panel/Clicks"), "Clicks: 0");
    run.Tap(kClickButton);
    run.Tap(kClickButton);
    EXPECT_EQ(run.Label("Ui/Panel/Clicks"), "Clicks: 2");
    run.Tap(kMusicToggle);
    EXPECT_EQ(run.store.GetInt(DemoPanel::kMusicKey), 0);
  }
  DemoRun again(dir_);
  again.engine.RunFrames(2);
  EXPECT_EQ(again.Label("Ui/Panel/Clicks"), "Clicks: 2");
  EXPECT_FALSE(again.engine.Find("Ui/Panel/MusicToggle")->GetComponent<Toggle>()->IsOn());
}

TEST_F(DemoTest, WatchingAnAdShowsItsResultWhenTheCountdownEnds) {
  DemoRun run(dir_);
  run.Tap(kAdButton);
  EXPECT_EQ(run.Label("Ui/Panel/AdLabel"), "Ad not ready yet");
  run.Run(1.0);
  run.Tap(kAdButton);
  EXPECT_TRUE(run.ads.IsShowing());
  run.Tap(kClickButton);  // the ad covers the view: nothing below is clicked
  EXPECT_EQ(run.Label("Ui/Panel/Clicks"), "Clicks: 0");
  // Long enough for the countdown to run out, with the ads ticked before every frame.
  run.Run(5.0);
  EXPECT_FALSE(run.ads.IsShowing());
  EXPECT_EQ(run.Label("Ui/Panel/AdLabel"), "Last ad: Finished");
}

TEST_F(DemoTest, TheGrannyBouncesThroughTheCoinZone) {
  DemoRun run(dir_);
  run.Run(6.0);
  auto* reporter = run.engine.Find("Granny")->GetComponent<DemoBounceReporter>();
  auto* zone = run.engine.Find("Coin Zone")->GetComponent<DemoZone>();
  EXPECT_GE(reporter->bounces, 3);
  EXPECT_GE(zone->enters, 1);
}

TEST_F(DemoTest, TwoHeadlessRunsAreTheSameToTheLastBit) {
  auto finalPose = [&](const char* sub) {
    // Separate subfolders keep the click saved by the first run out of the second. The position is
    // copied out before the run is torn down.
    DemoRun run(dir_ / sub);
    run.Tap(kClickButton);
    run.Run(4.0);
    return run.engine.Find("Granny")->Position();
  };
  const Vec3 a = finalPose("a"), b = finalPose("b");
  // Exact equality is intended: a tolerance would hide small differences between the runs.
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
}

}  // namespace
}  // namespace scenes
