#pragma once
// Scaffolding for the drawing tests: a folder of plain-colour test art, an engine on it,
// a headless Display, and helpers to place sprites and read pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/register.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_renderer.h"

namespace platform::test {

// Test art with exact colours, so pixels can be compared without tolerance games.
inline const char* kRedSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<rect x="0" y="0" width="100" height="100" fill="#ff0000"/></svg>)";
inline const char* kWhiteSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<rect x="0" y="0" width="100" height="100" fill="#ffffff"/></svg>)";
// Left half red, right half blue: shows whether a sprite is mirrored.
inline const char* kHalves =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)"
    R"(<rect x="0" y="0" width="100" height="100" fill="#ff0000"/>)"
    R"(<rect x="100" y="0" width="100" height="100" fill="#0000ff"/></svg>)";
// Top half yellow, bottom half blue: shows how far a tiled texture has scrolled.
inline const char* kBands =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<rect x="0" y="0" width="100" height="50" fill="#ffff00"/>)"
    R"(<rect x="0" y="50" width="100" height="50" fill="#0000ff"/></svg>)";

// A backdrop bigger than the view: opaque walls at both sides, see-through between them
// but for a translucent disc and a small opaque square. What covers and what shows.
inline const char* kWalls =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="600" height="1000" viewBox="0 0 600 1000">)"
    R"(<rect x="0" y="0" width="130" height="1000" fill="#c04020"/>)"
    R"(<rect x="470" y="0" width="130" height="1000" fill="#2040c0"/>)"
    R"(<circle cx="300" cy="500" r="70" fill="#20c040" opacity="0.5"/>)"
    R"(<rect x="280" y="100" width="40" height="40" fill="#ffffff"/></svg>)";
// A mostly transparent tile: a few dots, one of them translucent.
inline const char* kDots =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">)"
    R"(<circle cx="40" cy="50" r="12" fill="#ffe000"/>)"
    R"(<circle cx="180" cy="90" r="20" fill="#ffffff" opacity="0.6"/>)"
    R"(<circle cx="120" cy="210" r="9" fill="#ff40a0"/></svg>)";
// An opaque gradient tile: every texel differs from its neighbours, so a seam or a
// shifted part shows.
inline const char* kGradient =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">)"
    R"(<defs><linearGradient id="g" x1="0" y1="0" x2="256" y2="256" gradientUnits="userSpaceOnUse">)"
    R"(<stop offset="0" stop-color="#102080"/><stop offset="1" stop-color="#e0c040"/>)"
    R"svg(</linearGradient></defs><rect x="0" y="0" width="256" height="256" fill="url(#g)"/></svg>)svg";

inline std::string TestAssetsDir() {
  static const std::string dir = [] {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(NC_TEST_BINARY_DIR) / "render-test-assets";
    fs::create_directories(root / "art");
    fs::create_directories(root / "fonts");
    const std::pair<const char*, const char*> files[] = {{"art/red.svg", kRedSquare},
                                                         {"art/white.svg", kWhiteSquare},
                                                         {"art/halves.svg", kHalves},
                                                         {"art/bands.svg", kBands},
                                                         {"art/walls.svg", kWalls},
                                                         {"art/dots.svg", kDots},
                                                         {"art/gradient.svg", kGradient},
                                                         {"art/broken.svg", "<svg this is not"}};
    // CTest runs tests in parallel processes that share this folder: each file is
    // written under a name of this process and renamed into place, so a reader never
    // sees a half-written file.
    const std::string suffix = ".tmp" + std::to_string(::getpid());
    auto install = [&](const fs::path& target, const std::string& bytes) {
      const fs::path temp = target.string() + suffix;
      std::ofstream(temp, std::ios::binary) << bytes;
      fs::rename(temp, target);
    };
    for (const auto& [name, text] : files) install(root / name, text);
    // Art whose own numbers are the fault.
    for (const char* name : {"huge_pt.svg", "font_relative.svg"}) {
      std::ifstream fixture(fs::path(NC_TEST_FIXTURES) / "art" / name, std::ios::binary);
      install(root / "art" / name, std::string(std::istreambuf_iterator<char>(fixture),
                                               std::istreambuf_iterator<char>()));
    }
    std::ifstream font(fs::path(NC_TEST_ASSETS) / "fonts/DejaVuSans-Bold.ttf", std::ios::binary);
    install(root / "fonts/DejaVuSans-Bold.ttf",
            std::string(std::istreambuf_iterator<char>(font), std::istreambuf_iterator<char>()));
    return root.string();
  }();
  return dir;
}

// An engine with a camera at the origin and a headless display of w x h pixels.
class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override { Open(540, 960); }

  void Open(int w, int h) {
    RegisterRenderComponents();
    display.reset();
    engine.reset();
    engine = std::make_unique<Engine>(EngineConfig{TestAssetsDir(), 1.0f / 60.0f});
    DisplayConfig dc;
    dc.headless = true;
    dc.width = w;
    dc.height = h;
    std::string error;
    display = Display::Create(*engine, dc, &error);
    ASSERT_NE(display, nullptr) << error;
    SceneObject* camObject = engine->CreateObject("Camera");
    camera = camObject->AddComponent<Camera>();
    camera->backgroundColor = {0, 0, 0, 1};
  }

  void TearDown() override {
    display.reset();
    engine.reset();
    Screen::SetWindowSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
  }

  SpriteRenderer* AddSprite(const std::string& name, const std::string& art, Vec3 pos,
                            Vec2 size = {1, 1}) {
    SceneObject* o = engine->CreateObject(name);
    o->SetPosition(pos);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = art;
    r->size = size;
    return r;
  }

  // The view pixel where a world point lands, through the fixture's camera.
  Vec2 ViewOf(Vec2 world) const {
    const Vec3 s = camera->WorldToScreen({world.x, world.y, 0});
    return Screen::ScreenPointToView({s.x, s.y});
  }

  Color PixelAtWorld(const Image& img, Vec2 world) const {
    const Vec2 v = ViewOf(world);
    return img.At(static_cast<int>(v.x), static_cast<int>(v.y));
  }

  std::unique_ptr<Engine> engine;
  std::unique_ptr<Display> display;
  Camera* camera = nullptr;
};

inline bool Near(Color a, Color b, float tol = 0.02f) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
         std::abs(a.a - b.a) <= tol;
}

inline bool SameColor(Color a, Color b) {
  return Near(a, b);
}

inline std::string Describe(Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
         ", " + std::to_string(c.a) + ")";
}

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kYellow{1, 1, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};

}  // namespace platform::test

#define EXPECT_COLOR(actual, expected) \
  EXPECT_PRED2(::platform::test::SameColor, actual, expected) << ::platform::test::Describe(actual)
