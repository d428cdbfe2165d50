// A window drawn by SDL's software renderer shows the picture a headless run draws, byte
// for byte in every colour channel: the game scene in play, both displays on one engine.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/random.h"
#include "platform/render/display.h"
#include "platform/store/memory_store.h"
#include "scenes/autopilot.h"
#include "scenes/register.h"

namespace scenes {
namespace {
using namespace platform;

TEST(WindowPicture, TheSoftwareWindowShowsTheHeadlessPicture) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);  // a window on SDL's dummy video driver
  RegisterSceneComponents();
  SeedPolicy::Fix(7);
  MemoryStore store;
  Store::ScopedCurrent useStore{store};
  Engine engine{EngineConfig{NC_TEST_ASSETS, 1.0f / 60.0f}};
  DisplayConfig dc;
  dc.width = 270;
  dc.height = 480;
  dc.drawEveryFrame = false;
  dc.renderer = RendererChoice::kSoftware;
  std::string error;
  std::unique_ptr<Display> window = Display::Create(engine, dc, &error);
  ASSERT_NE(window, nullptr) << error;
  ASSERT_TRUE(window->SoftwareRenderer());
  dc.headless = true;
  std::unique_ptr<Display> offscreen = Display::Create(engine, dc, &error);
  ASSERT_NE(offscreen, nullptr) << error;

  ASSERT_TRUE(engine.LoadSceneNow("Game"));
  Autopilot autopilot(engine);
  for (int second = 1; second <= 3; ++second) {
    engine.RunSeconds(1.0);
    const Image shown = window->Capture();
    const Image drawn = offscreen->Capture();
    ASSERT_EQ(shown.width, 270);
    ASSERT_EQ(shown.height, 480);
    ASSERT_EQ(drawn.width, shown.width);
    ASSERT_EQ(drawn.height, shown.height);
    // Colours only: a window has no alpha to show, where the offscreen surface keeps
    // what blending leaves there (254 for 255 at times).
    size_t differing = 0;
    for (size_t i = 0; i < shown.rgba.size(); ++i)
      differing += i % 4 != 3 && shown.rgba[i] != drawn.rgba[i];
    EXPECT_EQ(differing, 0u) << "after " << second << " s of play";
  }
  engine.DestroyAllObjects();
}

}  // namespace
}  // namespace scenes
