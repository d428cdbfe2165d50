// Leaving out what cannot be seen: clear cells of large art, parts that opaque art drawn
// later hides, and resampling of backdrops. The picture must be the one every copy
// drawn whole gives.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/svg_cache.h"
#include "tests/platform/render/render_test_support.h"

namespace platform::test {
namespace {

using Cover = SvgCache::Cover;
constexpr Cover C = Cover::kClear, O = Cover::kOpaque, M = Cover::kMixed;

TEST(CoverCells, JudgeEachCellWithAMarginOfOneTexel) {
  // 40 x 20 texels: cells of 16, the last column 8 wide and the last row 4 high.
  constexpr int kW = 40, kH = 20;
  constexpr uint32_t kAlpha = 0xff000000u;
  struct Case {
    const char* what;
    uint32_t background;
    int x, y;
    uint32_t texel;
    std::vector<Cover> cells;
  };
  const Case cases[] = {
      {"all transparent", 0, 0, 0, 0, {C, C, C, C, C, C}},
      {"all opaque", kAlpha, 0, 0, kAlpha, {O, O, O, O, O, O}},
      {"one inked texel: its cell and the neighbour whose margin reaches it", 0, 16, 0, kAlpha,
       {M, M, C, C, C, C}},
      {"one see-through texel in the narrow corner cell", kAlpha, 39, 19, 0,
       {O, O, O, O, O, M}},
      {"one half-transparent texel", kAlpha, 20, 18, 0x80000000u, {O, O, O, O, M, O}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> pixels(kW * kH, c.background | 0x00336699u);
    pixels[c.y * kW + c.x] = c.texel | 0x00336699u;
    int nx = 0, ny = 0;
    const std::vector<Cover> cells = CoverCells(pixels.data(), kW, kH, kW * 4, kAlpha, &nx, &ny);
    EXPECT_EQ(nx, 3) << c.what;
    EXPECT_EQ(ny, 2) << c.what;
    EXPECT_EQ(cells, c.cells) << c.what;
  }
}

class OverdrawTest : public RenderFixture {
 protected:
  TiledRenderer* AddLayer(const char* art, int order) {
    SceneObject* o = engine->CreateObject(art);
    o->SetParent(&camera->Object());
    o->SetLocalPosition({0, 0, 5});
    auto* r = o->AddComponent<TiledRenderer>();
    r->sprite = art;
    r->size = {10, 10};  // 960 x 960 pixels: the tile's own raster size, copied 1:1
    r->sortingOrder = order;
    r->SetSharedMaterial(Materials::Shared(std::string("Overdraw.") + art));
    return r;
  }
};

TEST_F(OverdrawTest, TheReplayedPictureIsTheOneOfEveryCopyDrawnWhole) {
  // Like a game frame: an opaque far layer, a mostly clear near layer, a backdrop with
  // opaque walls over both, sprites in front and behind the walls, tinted, see-through
  // and turned ones.
  TiledRenderer* far = AddLayer("art/gradient.svg", -120);
  TiledRenderer* near = AddLayer("art/dots.svg", -110);
  SpriteRenderer* walls = AddSprite("Walls", "art/walls.svg", {0.013f, 0.37f, 0}, {6.25f, 10.4167f});
  walls->sortingOrder = -100;
  AddSprite("Hidden", "art/red.svg", {-2.5f, 1, 0})->sortingOrder = -105;  // behind a wall
  AddSprite("Behind", "art/halves.svg", {0, -1, 0}, {2, 1})->sortingOrder = -105;
  AddSprite("Front", "art/red.svg", {2.6f, 2, 0}, {1.5f, 1.5f});
  SpriteRenderer* glass = AddSprite("Glass", "art/white.svg", {-2.4f, -2, 0}, {1.3f, 1.3f});
  glass->color = {1, 1, 1, 0.5f};
  SpriteRenderer* turned = AddSprite("Turned", "art/halves.svg", {-2.5f, 3, 0}, {2, 1});
  turned->Object().SetLocalEuler({0, 0, 30});
  turned->sortingOrder = -105;

  // Positions that fall between pixels in many ways.
  for (int k = 0; k < 12; ++k) {
    const float f = static_cast<float>(k);
    camera->Object().SetPosition({0, -0.5f + 0.173f * f, -10});
    walls->Object().SetPosition({0.013f + 0.0371f * f, 0.37f - 0.061f * f, 0});
    far->SharedMaterial()->mainTextureOffset = {0.011f * f, 0.093f * f};
    near->SharedMaterial()->mainTextureOffset = {0.25f - 0.031f * f, 0.41f * f};
    display->Renderer().SetLeaveOutHidden(false);
    const Image whole = display->Capture();
    const double wholeArea = display->Renderer().ReplayedArea();
    display->Renderer().SetLeaveOutHidden(true);
    const Image lean = display->Capture();
    const double leanArea = display->Renderer().ReplayedArea();
    EXPECT_EQ(lean.rgba, whole.rgba) << "step " << k;
    // The far layer covers the view, which is the whole window: nothing of the clear
    // would be seen.
    EXPECT_EQ(display->Renderer().ReplayedShading().filled, 0) << "step " << k;
    // Whole: three full layers and the sprites; lean: the far layer between the walls,
    // the walls, the dots' cells and the sprites in sight.
    EXPECT_LT(leanArea, 0.6 * wholeArea) << "step " << k;
  }
}

TEST_F(OverdrawTest, TheClearIsLeftOutOnlyWhereOpaqueArtCoversTheWholeWindow) {
  struct Case {
    const char* what;
    bool opaqueLayer;
    int width;
    double filled;  // pixels of the clear
  };
  const Case cases[] = {
      {"an opaque layer over a window that is all view", true, 540, 0},
      {"nothing opaque over the view", false, 540, 540.0 * 960.0},
      {"bars beside the view", true, 900, 900.0 * 960.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.width, 960);
    camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    if (c.opaqueLayer) AddLayer("art/gradient.svg", -120);
    AddSprite("Front", "art/red.svg", {0, 0, 0});
    display->Renderer().SetLeaveOutHidden(false);
    const Image whole = display->Capture();
    display->Renderer().SetLeaveOutHidden(true);
    const Image lean = display->Capture();
    EXPECT_EQ(lean.rgba, whole.rgba);
    EXPECT_EQ(display->Renderer().ReplayedShading().filled, c.filled);
  }
}

TEST_F(OverdrawTest, ArtBiggerThanTheViewIsRasterisedAtItsDrawnSize) {
  // 11.5 units at 96 pixels a unit: 1104 pixels tall, which no bucket is (1152 would be).
  AddSprite("Walls", "art/walls.svg", {0, 0, 0}, {20, 11.5f});
  AddSprite("Small", "art/walls.svg", {0, 0, 0}, {2, 1.4f});
  display->Capture();
  const auto sizes = display->Renderer().Svgs().RasterSizes("art/walls.svg");
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0].second, SvgCache::Bucket(134.4f)) << "art within the view keeps its bucket";
  EXPECT_EQ(sizes[1].second, 1104) << "a backdrop is copied without resampling";
}

}  // namespace
}  // namespace platform::test
