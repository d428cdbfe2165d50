#include <gtest/gtest.h>

#include "platform/log.h"
#include "tests/platform/render/render_test_support.h"

namespace platform::test {
namespace {

TEST(PlayArea, FillsEveryPortraitWindowFromATabletToTheTallestPhone) {
  struct Case {
    int w, h;
    ViewRect view;
  };
  const Case cases[] = {
      {540, 960, {0, 0, 540, 960}},        // the reference 9:16 phone
      {1080, 1920, {0, 0, 1080, 1920}},    // the same at twice the pixels (HiDPI)
      {1080, 2400, {0, 0, 1080, 2400}},    // 20:9: fills, no bars
      {1440, 3200, {0, 0, 1440, 3200}},    // 20:9 at high density
      {720, 1680, {0, 0, 720, 1680}},      // exactly 21:9
      {1536, 2048, {0, 0, 1536, 2048}},    // a tablet, exactly 3:4
      {1280, 720, {370, 0, 540, 720}},     // landscape desktop: a centred 3:4 area
      {1600, 900, {462, 0, 675, 900}},
      {901, 1200, {0, 0, 900, 1200}},      // a pixel wider than 3:4: a 1-pixel bar
      {540, 1400, {0, 70, 540, 1260}},     // taller than 21:9: bars above and below
      {0, 0, {0, 0, 0, 0}},                // minimised window
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitPlayArea(c.w, c.h), c.view) << c.w << " x " << c.h;
  }
}

TEST(Screen, WindowPixelsMapToTheViewAndScreenPointsFlipY) {
  Screen::SetWindowSize(1600, 900);
  EXPECT_EQ(Screen::Width(), 675);
  EXPECT_EQ(Screen::Height(), 900);
  EXPECT_EQ(Screen::WindowToView({462, 10}), (Vec2{0, 10}));
  EXPECT_EQ(Screen::ViewToWindow({0, 10}), (Vec2{462, 10}));
  EXPECT_EQ(Screen::ViewToScreenPoint({5, 0}), (Vec2{5, 900}));
  EXPECT_EQ(Screen::ScreenPointToView({5, 900}), (Vec2{5, 0}));
  Screen::SetWindowSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRenderComponents();
    engine = std::make_unique<Engine>(EngineConfig{TestAssetsDir(), 1.0f / 60.0f});
    camera = engine->CreateObject("Main Camera")->AddComponent<Camera>();
  }
  void TearDown() override {
    engine.reset();
    Screen::SetWindowSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
  }
  std::unique_ptr<Engine> engine;
  Camera* camera = nullptr;
};

// Orthographic size 5: the 9:16 reference view is 5.625 x 10 units. Taller screens keep
// its width and see more height; wider ones keep its height and see more width.
TEST_F(CameraTest, EveryScreenSeesTheReferenceViewAndMoreAlongItsLongerSide) {
  struct Case {
    int w, h;
    float halfWidth, halfHeight;
  };
  const Case cases[] = {
      {540, 960, 2.8125f, 5.0f},
      {1080, 1920, 2.8125f, 5.0f},
      {1080, 2400, 2.8125f, 6.25f},     // 20:9
      {720, 1680, 2.8125f, 6.5625f},    // 21:9
      {1536, 2048, 3.75f, 5.0f},        // tablet
      {1600, 900, 3.75f, 5.0f},         // landscape: its 3:4 play area, not the window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    Screen::SetWindowSize(c.w, c.h);
    EXPECT_NEAR(ScreenBorderX(false), c.halfWidth, 1e-5);
    EXPECT_NEAR(ScreenBorderX(true), -c.halfWidth, 1e-5);
    EXPECT_NEAR(camera->HalfWidth(), c.halfWidth, 1e-5);
    EXPECT_NEAR(camera->HalfHeight(), c.halfHeight, 1e-5);
    EXPECT_NEAR(camera->PixelsPerUnit(), Screen::Height() / (2 * c.halfHeight), 1e-3);
  }
}

// The anchor keeps the reference view's bottom, middle or top where it is on a taller
// screen; the extra height goes to the other side.
TEST_F(CameraTest, TheVerticalAnchorPlacesTheExtraHeight) {
  camera->Object().SetPosition({0, 10, -10});
  Screen::SetWindowSize(1080, 2400);  // half-height 6.25: 2.5 units more than the reference
  struct Case {
    float anchor, bottom, top;
  };
  const Case cases[] = {{0.0f, 5.0f, 17.5f}, {0.5f, 3.75f, 16.25f}, {1.0f, 2.5f, 15.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anchor);
    camera->verticalAnchor = c.anchor;
    EXPECT_NEAR(camera->ViewBottom(), c.bottom, 1e-4);
    EXPECT_NEAR(camera->ViewTop(), c.top, 1e-4);
    EXPECT_NEAR(camera->ScreenToWorld({0, 0, 0}).y, c.bottom, 1e-4);
    EXPECT_NEAR(camera->ScreenToWorld({1080, 2400, 0}).y, c.top, 1e-4);
    EXPECT_NEAR(camera->WorldToScreen({0, c.bottom, 0}).y, 0, 1e-2);
  }
  Screen::SetWindowSize(540, 960);  // the reference shape: the anchor changes nothing
  EXPECT_NEAR(camera->ViewBottom(), 5.0f, 1e-5);
}

TEST_F(CameraTest, ScreenEdgeIsComputedAfreshAtEveryCall) {
  const float before = ScreenBorderX(false);
  camera->orthographicSize = 10;
  EXPECT_NEAR(ScreenBorderX(false), 2 * before, 1e-5);
  // The left edge mirrors the right one about x = 0, even with the camera moved aside.
  camera->Object().SetPosition({1, 0, -10});
  EXPECT_NEAR(ScreenBorderX(false), 2 * before + 1, 1e-5);
  EXPECT_NEAR(ScreenBorderX(true), -(2 * before + 1), 1e-5);
}

TEST_F(CameraTest, ScreenAndWorldConvertBothWays) {
  camera->Object().SetPosition({0, 10, -10});
  camera->orthographicSize = 5;
  Screen::SetWindowSize(540, 960);
  struct Case {
    Vec3 screen;
    Vec2 world;
  };
  const Case cases[] = {
      {{270, 480, 0}, {0, 10}},            // centre of the view
      {{0, 0, 0}, {-2.8125f, 5}},          // bottom-left corner
      {{540, 960, 7}, {2.8125f, 15}},      // top-right corner; depth ignored
      {{270 + 96, 480 - 192, 0}, {1, 8}},  // 96 pixels per unit at this size
  };
  for (const Case& c : cases) {
    const Vec3 w = camera->ScreenToWorld(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-4);
    EXPECT_NEAR(w.y, c.world.y, 1e-4);
    EXPECT_EQ(w.z, 0);
    const Vec3 back = camera->WorldToScreen(w);
    EXPECT_NEAR(back.x, c.screen.x, 1e-3);
    EXPECT_NEAR(back.y, c.screen.y, 1e-3);
  }
  EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 96);
  EXPECT_EQ(Camera::ScreenWidth(), 540);
  EXPECT_EQ(Camera::ScreenHeight(), 960);
}

TEST_F(CameraTest, MainCameraIsTheFirstActiveEnabledOne) {
  EXPECT_EQ(Camera::Main(), camera);
  Camera* second = engine->CreateObject("Second")->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), camera) << "the first enabled stays main";
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), second);
  camera->SetEnabled(true);
  EXPECT_EQ(Camera::Main(), second) << "re-enabling puts a camera at the back";
  second->Object().SetActive(false);
  EXPECT_EQ(Camera::Main(), camera);
  engine->Destroy(&camera->Object());
  EXPECT_EQ(Camera::Main(), nullptr) << "a destroyed camera is gone at once";
}

TEST_F(CameraTest, CameraOfAnotherEngineIsNotMain) {
  Engine other(EngineConfig{TestAssetsDir(), 1.0f / 60.0f});  // now the current engine
  EXPECT_EQ(Camera::Main(), nullptr);
  EXPECT_EQ(Camera::MainOf(*engine), camera);
}

TEST_F(CameraTest, ScreenEdgeWithoutCameraLogsAndReturnsZero) {
  engine->Destroy(&camera->Object());
  LogCapture log;
  EXPECT_EQ(ScreenBorderX(false), 0.0f);
  EXPECT_TRUE(log.ContainsError("without a main camera"));
}

TEST_F(CameraTest, ZeroOrthographicSizeStaysFinite) {
  camera->orthographicSize = 0;
  const Vec3 w = camera->ScreenToWorld({0, 0, 0});
  EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
}

}  // namespace
}  // namespace platform::test
