#include <gtest/gtest.h>

#include "platform/log.h"
#include "tests/platform/render/render_test_support.h"

namespace platform::test {
namespace {

TEST(PortraitView, IsTheLargestCentredNineBySixteenRectangle) {
  struct Case {
    int w, h;
    ViewRect view;
  };
  const Case cases[] = {
      {540, 960, {0, 0, 540, 960}},      // exact phone shape: the whole window
      {1080, 1920, {0, 0, 1080, 1920}},  // the same at twice the pixels (HiDPI)
      {1600, 900, {547, 0, 506, 900}},   // wide: bars at the sides
      {540, 1200, {0, 120, 540, 960}},   // tall: bars above and below
      {541, 960, {0, 0, 540, 960}},      // one pixel too wide: a 1-pixel bar at the right
      {0, 0, {0, 0, 0, 0}},              // minimised window
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitPortraitView(c.w, c.h), c.view) << c.w << " x " << c.h;
  }
}

TEST(Screen, WindowPixelsMapToTheViewAndScreenPointsFlipY) {
  Screen::SetWindowSize(1600, 900);
  EXPECT_EQ(Screen::Width(), 506);
  EXPECT_EQ(Screen::Height(), 900);
  EXPECT_EQ(Screen::WindowToView({547, 10}), (Vec2{0, 10}));
  EXPECT_EQ(Screen::ViewToWindow({0, 10}), (Vec2{547, 10}));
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

TEST_F(CameraTest, ScreenEdgesAreTheViewsForEveryWindowSize) {
  struct Case {
    int w, h;
    float rightX;  // orthographic size 5: half-height 5, half-width 5 * w / h of the view
  };
  const Case cases[] = {
      {540, 960, 5.0f * 540 / 960},
      {1080, 1920, 5.0f * 540 / 960},
      {1600, 900, 5.0f * 506 / 900},  // letter-boxed: the view's edge, not the window's
  };
  for (const Case& c : cases) {
    Screen::SetWindowSize(c.w, c.h);
    EXPECT_NEAR(ScreenBorderX(false), c.rightX, 1e-5) << c.w << " x " << c.h;
    EXPECT_NEAR(ScreenBorderX(true), -c.rightX, 1e-5) << c.w << " x " << c.h;
    EXPECT_NEAR(camera->HalfWidth(), c.rightX, 1e-5);
  }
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
