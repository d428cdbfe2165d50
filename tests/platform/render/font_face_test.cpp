// The two faces of the game's text: the title face draws differently from the body face,
// and a missing title font falls back to the body one with one error line.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/log.h"
#include "platform/render/text_cache.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class FontFaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA8888);
    ASSERT_NE(surface_, nullptr);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr);
  }
  void TearDown() override {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

TEST_F(FontFaceTest, TitlesDrawInTheirOwnFace) {
  TextCache texts(renderer_, NC_TEST_ASSETS);
  const auto& body = texts.Get("Nana Climb", 40, 0, HAlign::Left, FontFace::Body);
  const auto& title = texts.Get("Nana Climb", 40, 0, HAlign::Left, FontFace::Title);
  ASSERT_NE(body.texture, nullptr);
  ASSERT_NE(title.texture, nullptr);
  EXPECT_NE(title.texture, body.texture) << "one cache entry per face";
  EXPECT_NE(title.width, body.width);
}

TEST_F(FontFaceTest, AMissingTitleFontDrawsInTheBodyFace) {
  const fs::path assets = fs::path(NC_TEST_BINARY_DIR) / "font-face-body-only";
  fs::remove_all(assets);
  fs::create_directories(assets / "fonts");
  fs::copy_file(fs::path(NC_TEST_ASSETS) / "fonts" / "DejaVuSans-Bold.ttf",
                assets / "fonts" / "DejaVuSans-Bold.ttf");
  LogCapture log;
  TextCache texts(renderer_, assets.string());
  const int body = texts.Get("Settings", 30, 0, HAlign::Left, FontFace::Body).width;
  const int title = texts.Get("Settings", 30, 0, HAlign::Left, FontFace::Title).width;
  texts.Get("Paused", 30, 0, HAlign::Left, FontFace::Title);
  EXPECT_GT(body, 0);
  EXPECT_EQ(title, body);
  int errors = 0;
  for (const LogLine& l : log.Lines()) errors += l.level == LogLevel::Error;
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(log.ContainsError("titles use the body font"));
  fs::remove_all(assets);
}

}  // namespace
}  // namespace platform
