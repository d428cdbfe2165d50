#pragma once
// Scaffolding of the tests that look at the game's screens: the shipped scenes on an engine
// with a display and house ads, pictures saved in a folder of the build folder for a
// person to look at, and the check that a picture is a real one.
//
// The display is headless; NC_SCREENS_WINDOW=1 (under Xvfb) opens a real window instead
// where a test allows it, to look at what a player's window shows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/house_ads.h"
#include "platform/engine.h"
#include "platform/render/display.h"
#include "platform/render/screen.h"
#include "platform/store/memory_store.h"
#include "scenes/register.h"

namespace scenes {

struct ScreenSize {
  int w, h;
};

// `Base` is ::testing::Test, or a TestWithParam for a table of cases.
template <class Base = ::testing::Test>
class ScreenFixture : public Base {
 protected:
  // Registers the components, makes the house ads current and opens the display (`size`
  // where given) with the pictures' folder `folder` below the build folder.
  void OpenDisplay(const std::filesystem::path& folder, bool windowAllowed,
                   std::optional<ScreenSize> size = std::nullopt) {
    RegisterSceneComponents();
    platform::AdsService::SetCurrent(&ads_);
    platform::DisplayConfig dc;
    dc.headless = !windowAllowed || std::getenv("NC_SCREENS_WINDOW") == nullptr;
    dc.drawEveryFrame = false;
    if (size) {
      dc.width = size->w;
      dc.height = size->h;
    }
    display_ = platform::Display::Create(engine_, dc);
    ASSERT_NE(display_, nullptr);
    if (size) {
      ASSERT_TRUE(display_->Resize(size->w, size->h));
    }
    dir_ = std::filesystem::path(NC_TEST_BINARY_DIR) / folder;
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    engine_.DestroyAllObjects();
    display_.reset();
    platform::AdsService::SetCurrent(nullptr);
    platform::Screen::SetWindowSize(platform::Screen::kDefaultWidth,
                                    platform::Screen::kDefaultHeight);
  }

  // Saves what the view shows as `name`.png.
  void SavePicture(const std::string& name) {
    EXPECT_TRUE(display_->SaveScreenshot((dir_ / (name + ".png")).string())) << name;
  }
  // Saves what the view shows and checks that it is a real picture, not one flat colour;
  // the picture, for further checks.
  platform::Image Shoot(const std::string& name) {
    EXPECT_TRUE(display_->SaveScreenshot((dir_ / (name + ".png")).string())) << name;
    const platform::Image img = display_->Capture();
    EXPECT_GT(img.width, 0) << name;
    if (img.width <= 0 || img.height <= 0) return img;
    const platform::Color first = img.At(0, 0);
    int differing = 0, samples = 0;
    for (int y = 0; y < img.height; y += 37)
      for (int x = 0; x < img.width; x += 29, ++samples) {
        const platform::Color c = img.At(x, y);
        differing += c.r != first.r || c.g != first.g || c.b != first.b;
      }
    EXPECT_GT(differing, samples / 10) << name << " looks blank";
    return img;
  }
  // Presses and releases `k` over the next two frames and runs a third.
  void Press(platform::Key k) {
    const uint64_t f = engine_.GetTime().frameCount;
    engine_.Script().KeyDown(f + 1, k);
    engine_.Script().KeyUp(f + 2, k);
    engine_.RunFrames(3);
  }

  platform::MemoryStore store_;
  platform::Store::ScopedCurrent useStore_{store_};
  platform::HouseAds ads_{platform::AdsMode::Finish};
  platform::Engine engine_{platform::EngineConfig{NC_TEST_ASSETS, 1.0f / 60.0f}};
  std::unique_ptr<platform::Display> display_;
  std::filesystem::path dir_;
};

}  // namespace scenes
