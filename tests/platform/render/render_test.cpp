#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/log.h"
#include "platform/render/svg_cache.h"
#include "platform/render/svg_size.h"
#include "tests/platform/render/render_test_support.h"

namespace platform::test {
namespace {

using RenderTest = RenderFixture;

TEST_F(RenderTest, SpriteIsDrawnAtItsWorldPositionAndSize) {
  AddSprite("Red", "art/red.svg", {1, 2, 0}, {1, 1});
  const Image img = display->Capture();
  ASSERT_EQ(img.width, 540);
  ASSERT_EQ(img.height, 960);
  // 96 pixels per unit: the square spans (318..414, 240..336) in view pixels.
  EXPECT_COLOR(PixelAtWorld(img, {1, 2}), kRed);
  // World (1.45, 2.45) lands near pixel (409, 245), just inside the square, while x 1.55 lands
  // near 419, past its right edge at 414. The probes stay several pixels off the edges, so
  // smoothing there cannot decide the result.
  EXPECT_COLOR(PixelAtWorld(img, {1.45f, 2.45f}), kRed);
  EXPECT_COLOR(PixelAtWorld(img, {1.55f, 2}), kBlack);
  EXPECT_COLOR(PixelAtWorld(img, {1, 1.45f}), kBlack);
  EXPECT_COLOR(PixelAtWorld(img, {0, 0}), kBlack);
}

TEST_F(RenderTest, SpriteFitsIntoItsSizeKeepingAspectAndScales) {
  // A 2:1 picture in a 1 x 1 box is 1 wide and 0.5 high; the object's scale doubles it.
  SpriteRenderer* r = AddSprite("Halves", "art/halves.svg", {0, 0, 0}, {1, 1});
  // The fitted 1 x 0.5 picture becomes 2 x 1 and spans -1 to 1 across and -0.5 to 0.5 up. That is
  // why y 0.45 hits it and y 0.55 misses. Stretching to the full box would have made it 2 high.
  r->Object().SetLocalScale({2, 2, 1});
  const Image img = display->Capture();
  EXPECT_COLOR(PixelAtWorld(img, {-0.9f, 0}), kRed);
  EXPECT_COLOR(PixelAtWorld(img, {0.9f, 0}), kBlue);
  EXPECT_COLOR(PixelAtWorld(img, {-0.5f, 0.45f}), kRed);
  EXPECT_COLOR(PixelAtWorld(img, {0.5f, 0.55f}), kBlack) << "half a unit high before scaling";
  EXPECT_COLOR(PixelAtWorld(img, {1.1f, 0}), kBlack);
}

TEST_F(RenderTest, OwnMaterialTintsOnlyThatSprite) {
  SpriteRenderer* a = AddSprite("A", "art/white.svg", {-1, 0, 0});
  SpriteRenderer* b = AddSprite("B", "art/white.svg", {1, 0, 0});
  a->SetSharedMaterial(Materials::Shared("RenderTest.Tint"));
  b->SetSharedMaterial(Materials::Shared("RenderTest.Tint"));
  // Asking for the own material splits a from the shared one, so b keeps drawing with the
  // untouched white.
  a->OwnMaterial()->color = kYellow;
  Image img = display->Capture();
  EXPECT_COLOR(PixelAtWorld(img, {-1, 0}), kYellow);
  EXPECT_COLOR(PixelAtWorld(img, {1, 0}), kWhite);

  // The renderer's colour multiplies the material's.
  b->color = {0, 0, 1, 1};
  // White from the shared material times blue from the renderer gives blue. Sprite a still shows
  // its own yellow, since b's colour belongs to b's renderer alone.
  img = display->Capture();
  EXPECT_COLOR(PixelAtWorld(img, {1, 0}), kBlue);
  EXPECT_COLOR(PixelAtWorld(img, {-1, 0}), kYellow);
}

TEST_F(RenderTest, HigherSortingOrderDrawsOnTop) {
  // Red is added first and blue second, and both cover the centre. The case with equal order and
  // equal z depends on this sequence.
  SpriteRenderer* red = AddSprite("Red", "art/red.svg", {0, 0, 0});
  SpriteRenderer* blue = AddSprite("Blue", "art/white.svg", {0, 0, 0});
  blue->color = kBlue;
  struct Case {
    int redOrder, blueOrder;
    float redZ, blueZ;
    Color expected;
  };
  const Case cases[] = {
      {1, 0, 0, 0, kRed},    {0, 1, 0, 0, kBlue},
      {0, 0, 0, 0, kBlue},    // equal: the one enabled later draws later
      {0, 0, -1, 0, kRed},    // equal order: the nearer (smaller z) on top
      {5, 0, 10, -10, kRed},  // the order decides before z
  };
  // Both sprites get all their values in every round, so no case inherits an order or a depth from
  // the one before.
  for (const Case& c : cases) {
    red->sortingOrder = c.redOrder;
    blue->sortingOrder = c.blueOrder;
    red->Object().SetPosition({0, 0, c.redZ});
    blue->Object().SetPosition({0, 0, c.blueZ});
    const Image img = display->Capture();
    EXPECT_COLOR(PixelAtWorld(img, {0, 0}), c.expected)
        << "orders " << c.redOrder << "/" << c.blueOrder << " z " << c.redZ << "/" << c.blueZ;
  }
}

TEST_F(RenderTest, MirroredSpritesShowTheMirrorImage) {
  struct Case {
    const char* how;
    Vec3 scale;
    Vec3 euler;
    bool flipX;
    bool mirrored;
  };
  // Mirrorings cancel in pairs, as with flipX on an object of x scale -1. Two negative scales are
  // a half turn, which also brings the right half to the left. The art is split left and right, so
  // the upside-down part of that turn does not show.
  const Case cases[] = {
      {"plain", {1, 1, 1}, {0, 0, 0}, false, false},
      {"negative x scale", {-1, 1, 1}, {0, 0, 0}, false, true},
      {"half spin about y", {1, 1, 1}, {0, 180, 0}, false, true},
      {"flipX", {1, 1, 1}, {0, 0, 0}, true, true},
      {"flipX of a mirrored object", {-1, 1, 1}, {0, 0, 0}, true, false},
      {"both scales negative (a half turn)", {-1, -1, 1}, {0, 0, 0}, false, true},
  };
  SpriteRenderer* r = AddSprite("Halves", "art/halves.svg", {0, 0, 0}, {2, 1});
  for (const Case& c : cases) {
    r->Object().SetLocalScale(c.scale);
    r->Object().SetLocalEuler(c.euler);
    r->flipX = c.flipX;
    const Image img = display->Capture();
    // The two probes lie at equal distances from the middle, one in each half, so a mirrored
    // picture swaps their colours exactly.
    EXPECT_COLOR(PixelAtWorld(img, {-0.5f, 0.2f}), c.mirrored ? kBlue : kRed) << c.how;
    EXPECT_COLOR(PixelAtWorld(img, {0.5f, 0.2f}), c.mirrored ? kRed : kBlue) << c.how;
  }
}

TEST_F(RenderTest, TurnedSpriteFollowsItsWorldAngle) {
  SpriteRenderer* r = AddSprite("Halves", "art/halves.svg", {0, 0, 0}, {2, 1});
  SceneObject* parent = engine->CreateObject("Parent");
  // The two turns of 45 degrees must add up through the parent chain. A renderer that used the
  // local angle alone would draw the sprite slanted.
  r->Object().SetParent(parent, false);
  parent->SetLocalEuler({0, 0, 45});
  r->Object().SetLocalEuler({0, 0, 45});  // 90 degrees counter-clockwise in the world
  const Image img = display->Capture();
  // The red (left) half now points down.
  EXPECT_COLOR(PixelAtWorld(img, {0.1f, -0.5f}), kRed);
  EXPECT_COLOR(PixelAtWorld(img, {0.1f, 0.5f}), kBlue);
  // Unturned, the sprite reaches x -1 and this point would be red. Turned by 90 degrees it is 1
  // wide and reaches just -0.5.
  EXPECT_COLOR(PixelAtWorld(img, {-0.8f, 0}), kBlack);
}

TEST_F(RenderTest, InactiveOrDisabledRenderersDrawNothing) {
  SpriteRenderer* r = AddSprite("Red", "art/red.svg", {0, 0, 0});
  r->SetEnabled(false);
  EXPECT_COLOR(PixelAtWorld(display->Capture(), {0, 0}), kBlack);
  // Enabling is restored before the object is made inactive, so each black result has a single
  // cause. The red result further down shows that the art does draw and that black was not a
  // loading failure.
  r->SetEnabled(true);
  r->Object().SetActive(false);
  EXPECT_COLOR(PixelAtWorld(display->Capture(), {0, 0}), kBlack);
  r->Object().SetActive(true);
  EXPECT_COLOR(PixelAtWorld(display->Capture(), {0, 0}), kRed);
  // The renderer goes with its object, so r must not be used after this.
  engine->Destroy(&r->Object());
  EXPECT_COLOR(PixelAtWorld(display->Capture(), {0, 0}), kBlack);
}

// The bands texture: yellow on top, blue below. A quad covering the whole view.
class TiledTest : public RenderFixture {
 protected:
  void SetUp() override {
    // The base SetUp comes first because it provides the engine that the layer is created in.
    RenderFixture::SetUp();
    SceneObject* o = engine->CreateObject("Layer");
    layer = o->AddComponent<TiledRenderer>();
    layer->sprite = "art/bands.svg";
    // At 96 pixels a unit this is 540 x 960 pixels, the whole view, so a fraction of the image
    // height is also a fraction of the layer's height.
    layer->size = {5.625f, 10};
    // The material is found by name and may still hold the offset, scale or repeat setting of an
    // earlier test, so the next line overwrites it with a fresh one.
    material = Materials::Shared("TiledTest.Layer");
    *material = Material("TiledTest.Layer");
    layer->SetSharedMaterial(material);
  }
  // Colour at a fraction of the view's height from the top.
  Color At(const Image& img, float fromTop) const {
    return img.At(img.width / 2, static_cast<int>(fromTop * static_cast<float>(img.height)));
  }
  TiledRenderer* layer = nullptr;
  Material* material = nullptr;
};

TEST_F(TiledTest, OffsetScrollsTheTextureAndRepeatsIt) {
  struct Case {
    float offsetY;
    Color at10, at40, at60, at90;  // colours at 10 %, 40 %, 60 % and 90 % from the top
  };
  // A point at fraction f shows the texture at f minus the offset, wrapped into 0 to 1. With
  // offset 0.25, the point at 0.10 reads -0.15, which wraps to 0.85 in the blue half, and the
  // point at 0.60 reads 0.35 in the yellow half. For 100000.25 a float still holds the quarter
  // exactly, so the wrap must happen before precision is lost.
  const Case cases[] = {
      {0.0f, kYellow, kYellow, kBlue, kBlue},
      {0.25f, kBlue, kYellow, kYellow, kBlue},  // +y moves the picture down a quarter
      {-0.25f, kYellow, kBlue, kBlue, kYellow},
      {1.25f, kBlue, kYellow, kYellow, kBlue},  // a whole turn later: the same
      {-3.75f, kBlue, kYellow, kYellow, kBlue},
      {100000.25f, kBlue, kYellow, kYellow, kBlue},  // far up a long climb
  };
  for (const Case& c : cases) {
    material->mainTextureOffset = {0, c.offsetY};
    const Image img = display->Capture();
    EXPECT_COLOR(At(img, 0.10f), c.at10) << "offset " << c.offsetY;
    EXPECT_COLOR(At(img, 0.40f), c.at40) << "offset " << c.offsetY;
    EXPECT_COLOR(At(img, 0.60f), c.at60) << "offset " << c.offsetY;
    EXPECT_COLOR(At(img, 0.90f), c.at90) << "offset " << c.offsetY;
  }
}

TEST_F(TiledTest, TilingRepeatsAndWithoutRepeatTheTextureShowsOnce) {
  material->mainTextureScale = {1, 2};  // two tiles stacked: Y B Y B in quarters
  Image img = display->Capture();
  // With two tiles the fraction is doubled and wrapped: 0.35 gives 0.70, blue, and 0.60 gives
  // 1.20, which wraps to 0.20, yellow.
  EXPECT_COLOR(At(img, 0.10f), kYellow);
  EXPECT_COLOR(At(img, 0.35f), kBlue);
  EXPECT_COLOR(At(img, 0.60f), kYellow);
  EXPECT_COLOR(At(img, 0.85f), kBlue);

  material->mainTextureScale = {1, 1};
  material->repeat = false;
  // The same quarter shift as in the scrolling test, where the top showed blue. Without repeat the
  // point at 0.10 falls at -0.15, outside the texture, and the background stays visible.
  material->mainTextureOffset = {0, 0.25f};
  img = display->Capture();
  EXPECT_COLOR(At(img, 0.10f), kBlack) << "nothing wraps in from above";
  EXPECT_COLOR(At(img, 0.40f), kYellow);
  EXPECT_COLOR(At(img, 0.90f), kBlue);
}

TEST_F(RenderTest, LandscapeWindowShowsACentredPlayAreaWithTheBackdropAtItsSides) {
  ASSERT_TRUE(display->Resize(1600, 900));
  AddSprite("Red", "art/red.svg", {0, 0, 0});
  // A view 900 high is 675 wide at 3:4. The rest is (1600 - 675) / 2 = 462.5 a side, rounded down
  // to 462. With 90 pixels a unit the view is 7.5 units wide, so its border lies at 3.75.
  EXPECT_EQ(Screen::View(), (ViewRect{462, 0, 675, 900}));
  EXPECT_NEAR(ScreenBorderX(false), 3.75f, 1e-5);
  Image img = display->Capture();
  ASSERT_EQ(img.width, 1600) << "a capture shows the whole window, bars included";
  ASSERT_EQ(img.height, 900);
  EXPECT_COLOR(img.At(800, 450), kRed);
  EXPECT_COLOR(img.At(470, 5), kBlack) << "the camera's background inside the view";
  // The bars: the camera's background a little darker (not black), unless set.
  Camera* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);
  cam->backgroundColor = {0.5f, 1.0f, 0.5f, 1};
  img = display->Capture();
  // One probe in each bar. The expected values are the background times 0.82: green 1.0 gives 0.82
  // and red 0.5 gives 0.41.
  for (const int x : {10, 1590}) {
    const Color c = img.At(x, 450);
    EXPECT_NEAR(c.g, 0.82f, 0.01f) << "bar at x " << x;
    EXPECT_NEAR(c.r, 0.41f, 0.01f) << "bar at x " << x;
  }
  // A side colour set explicitly replaces the one derived from the camera, and it is drawn as
  // given, without darkening.
  display->SetSideColor({0, 1, 0, 1});
  EXPECT_COLOR(display->Capture().At(10, 450), (Color{0, 1, 0, 1}));
}

// A fill given as fractions of the view, drawn over everything.
class ViewFill : public OverlayDrawer {
 public:
  ViewFill(RectF fraction, Color c) : fraction(fraction), color(c) {}
  void DrawOverlay(Renderer2D& r) override {
    const float w = float(r.ViewWidth()), h = float(r.ViewHeight());
    r.FillRect({fraction.x * w, fraction.y * h, fraction.w * w, fraction.h * h}, color);
  }
  RectF fraction;
  Color color;
};

TEST_F(RenderTest, DimmingTheWholeViewDimsTheBarsBesideItAlike) {
  const Color half{0, 0, 0, 0.5f}, grey{0.5f, 0.5f, 0.5f, 1};
  struct Case {
    const char* what;
    int w, h;
    RectF fill;
    Color color, bar;  // the bar's colour after the fill over the white side colour
  };
  const Case cases[] = {
      {"landscape, half black over the view", 1600, 900, {0, 0, 1, 1}, half, grey},
      {"very tall, bars above and below", 540, 1400, {0, 0, 1, 1}, half, grey},
      {"a fill larger than the view", 1600, 900, {-0.1f, -0.1f, 1.2f, 1.2f}, half, grey},
      {"a part of the view only", 1600, 900, {0, 0, 1, 0.9f}, half, kWhite},
      {"an opaque fill (a backdrop)", 1600, 900, {0, 0, 1, 1}, kRed, kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(display->Resize(c.w, c.h));
    display->SetSideColor(kWhite);
    ViewFill fill(c.fill, c.color);
    AddOverlayDrawer(&fill);
    const Image img = display->Capture();
    const ViewRect v = Screen::View();
    const bool sideBars = v.x > 0;
    const int barX = sideBars ? 5 : c.w / 2, barY = sideBars ? c.h / 2 : 5;
    EXPECT_COLOR(img.At(barX, barY), c.bar);
    EXPECT_COLOR(img.At(sideBars ? c.w - 5 : barX, sideBars ? barY : c.h - 5), c.bar);
    RemoveOverlayDrawer(&fill);
  }
}

TEST_F(RenderTest, PortraitWindowsAreFilledAndCapturedAtTheirSize) {
  // The shapes range from 9:20 to 3:4. The view must fill the whole window in all of them, with no
  // bars on any side.
  for (const auto& [w, h] : {std::pair{1080, 2400}, std::pair{1536, 2048}, std::pair{720, 1600}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    ASSERT_TRUE(display->Resize(w, h));
    EXPECT_EQ(Screen::View(), (ViewRect{0, 0, w, h}));
    const Image img = display->Capture();
    EXPECT_EQ(img.width, w);
    EXPECT_EQ(img.height, h);
  }
}

TEST_F(RenderTest, WindowTallerThanTheTallestPhonePutsBarsAboveAndBelow) {
  ASSERT_TRUE(display->Resize(540, 1400));
  // The view stops growing at 7:3, so 540 wide allows 1260 high, and the remaining 140 pixels
  // split into 70 above and 70 below. The width stays 5.625 units, half of which is the expected
  // border.
  EXPECT_EQ(Screen::View(), (ViewRect{0, 70, 540, 1260}));
  EXPECT_NEAR(ScreenBorderX(false), 2.8125f, 1e-5);
}

// Paints one square at the window's corner and counts its calls. When a victim is set, it removes
// that drawer in the middle of the overlay pass, so the list changes while it is being walked. The
// victim is borrowed and not owned.
class Filler : public OverlayDrawer {
 public:
  Filler(Color c, int order) : color(c), order(order) {}
  void DrawOverlay(Renderer2D& r) override {
    ++calls;
    r.FillRect({0, 0, 100, 100}, color);
    if (victim) RemoveOverlayDrawer(victim);
  }
  int OverlayOrder() const override { return order; }
  Color color;
  int order;
  int calls = 0;
  OverlayDrawer* victim = nullptr;
};

TEST_F(RenderTest, OverlaysDrawOverTheWorldInTheirOrder) {
  AddSprite("Red", "art/red.svg", {0, 0, 0}, {20, 20})->sortingOrder = 1000;
  // Front is registered before back although it draws later, so the result depends on OverlayOrder
  // and not on the sequence of adding. The sprite's sorting order of 1000 must not lift it over
  // either of them.
  Filler front(kBlue, 5), back(kYellow, -1);
  AddOverlayDrawer(&front);
  AddOverlayDrawer(&back);
  AddOverlayDrawer(&front);  // twice keeps one entry
  Image img = display->Capture();
  EXPECT_COLOR(img.At(50, 50), kBlue);
  EXPECT_COLOR(img.At(200, 200), kRed) << "outside the overlays the world shows";
  // One call after one capture shows that the second AddOverlayDrawer of the same drawer did not
  // create a second entry.
  EXPECT_EQ(front.calls, 1);

  // A drawer removed by one drawn before it is not called.
  back.victim = &front;
  // Back has order -1 and runs first, removing front before its turn. The square stays yellow and
  // front's count remains at 1.
  img = display->Capture();
  EXPECT_COLOR(img.At(50, 50), kYellow);
  EXPECT_EQ(front.calls, 1);
  RemoveOverlayDrawer(&back);
  {
    // The inner scope ends the drawer's life while it is still registered. Its destructor must
    // take it off the list, or the next capture would call a dead object.
    Filler temporary(kWhite, 0);
    AddOverlayDrawer(&temporary);
  }  // destroyed: removes itself
  img = display->Capture();
  EXPECT_COLOR(img.At(50, 50), kRed);
}

class Shapes : public OverlayDrawer {
 public:
  void DrawOverlay(Renderer2D& r) override {
    r.FillRoundedRect({10, 10, 200, 100}, 30, kRed);
    r.StrokeRect({300, 10, 100, 100}, 5, kWhite);
    r.FillCircle({100, 300}, 40, kBlue);
    // The clip is 50 x 50 inside a much larger rectangle, so points in the rectangle but outside
    // the clip can be probed. The last rectangle lies far outside the clip and appears just
    // because PopClip comes before it.
    r.PushClip({300, 300, 50, 50});
    r.FillRect({250, 250, 200, 200}, kYellow);
    r.PopClip();
    r.FillRect({0, 500, 100, 100}, {1, 1, 1, 0.5f});
  }
};

TEST_F(RenderTest, ShapesRoundedCornersAndClipping) {
  Shapes shapes;
  AddOverlayDrawer(&shapes);
  const Image img = display->Capture();
  EXPECT_COLOR(img.At(110, 60), kRed);
  // The corner's circle has its centre at (40, 40) and radius 30. The point (12, 12) is about 39.6
  // away and stays empty, while (40, 12) is 28 away, where the straight top edge begins.
  EXPECT_COLOR(img.At(12, 12), kBlack) << "the corner is rounded off";
  EXPECT_COLOR(img.At(40, 12), kRed);
  // The outline is 5 pixels thick and starts at x 300, so 302 is within the stroke and 350 is in
  // the hollow middle.
  EXPECT_COLOR(img.At(302, 60), kWhite);
  EXPECT_COLOR(img.At(350, 60), kBlack) << "an outline is hollow";
  EXPECT_COLOR(img.At(100, 300), kBlue);
  EXPECT_COLOR(img.At(100, 345), kBlack);
  EXPECT_COLOR(img.At(325, 325), kYellow);
  // Pixels 290 and 360 both lie in the yellow rectangle, which runs from 250 to 450, but on either
  // side of the clip's 300 to 350.
  EXPECT_COLOR(img.At(290, 325), kBlack) << "clipped";
  EXPECT_COLOR(img.At(360, 325), kBlack) << "clipped";
  EXPECT_NEAR(img.At(50, 550).r, 0.5f, 0.02f) << "half-transparent white over black";
  RemoveOverlayDrawer(&shapes);
}

// Measuring needs the renderer, so the label does it while drawing and keeps the results for the
// test to read after the capture. One style is changed step by step, and each call uses the
// settings made before it: the wrap width of 100, for instance, also applies to the last, empty
// text.
class Label : public OverlayDrawer {
 public:
  void DrawOverlay(Renderer2D& r) override {
    TextStyle s;
    s.sizePx = 48;
    s.color = kRed;
    s.hAlign = HAlign::Center;
    s.vAlign = VAlign::Middle;
    drawn = r.DrawText("Nana 123", {0, 0, 540, 200}, s);
    s.sizePx = 24;
    small = r.MeasureText("Nana 123", s);
    s.wrapWidth = 100;
    wrapped = r.MeasureText("Nana climbs up the sky", s);
    empty = r.DrawText("", {10, 10, 0, 0}, s);
  }
  RectF drawn, empty;
  Vec2 small, wrapped;
};

TEST_F(RenderTest, TextIsDrawnAlignedAndInItsColour) {
  Label label;
  AddOverlayDrawer(&label);
  const Image img = display->Capture();
  RemoveOverlayDrawer(&label);
  EXPECT_GT(label.drawn.w, 100);
  // The text box is 540 x 200 from the corner, so its centre is (270, 100). The tolerance of one
  // pixel allows for rounding to whole pixels.
  EXPECT_NEAR(label.drawn.x + label.drawn.w / 2, 270, 1) << "centred";
  EXPECT_NEAR(label.drawn.y + label.drawn.h / 2, 100, 1);
  // Glyph widths are not exactly proportional to the font size, so the half-size text may differ
  // by a tenth of the full width.
  EXPECT_NEAR(label.small.x, label.drawn.w / 2, label.drawn.w * 0.1f)
      << "half the size, half as wide";
  EXPECT_LE(label.wrapped.x, 100);
  EXPECT_GT(label.wrapped.y, 2 * label.small.y) << "wrapped onto several lines";
  EXPECT_EQ(label.empty.w, 0);
  // Smoothed glyph edges are darker reds and count as neither. Any green or blue above 0.1 would
  // mean a wrong colour or swapped channels.
  int red = 0, other = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 540; ++x) {
      const Color c = img.At(x, y);
      if (c.r > 0.9f && c.g < 0.1f && c.b < 0.1f) ++red;
      if (c.g > 0.1f || c.b > 0.1f) ++other;
    }
  EXPECT_GT(red, 200) << "glyphs drawn in red";
  EXPECT_EQ(other, 0) << "nothing but red and black";
}

TEST_F(RenderTest, ScreenshotWritesWhatTheViewShows) {
  AddSprite("Red", "art/red.svg", {0, 0, 0}, {2, 2});
  const std::string path =
      (std::filesystem::path(NC_TEST_BINARY_DIR) / "render-test-shot.png").string();
  // A shot left by an earlier run is deleted first, or it could pass for the one that should be
  // written now.
  std::filesystem::remove(path);
  ASSERT_TRUE(display->SaveScreenshot(path));
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // The loaded surface may have another pixel layout. After the conversion the bytes are red,
  // green, blue, alpha in that order, which the indexes below depend on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 540);
  EXPECT_EQ(rgba->h, 960);
  // Row 480, column 270, four bytes a pixel. Rows are stepped by the pitch, since a surface may
  // pad them beyond 4 times the width.
  const uint8_t* centre = static_cast<const uint8_t*>(rgba->pixels) + 480 * rgba->pitch + 270 * 4;
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[1], 0);
  const uint8_t* corner = static_cast<const uint8_t*>(rgba->pixels);
  EXPECT_EQ(corner[0], 0);
  SDL_FreeSurface(rgba);

  LogCapture log;
  // A failed save returns false and logs the path, so a caller can carry on.
  EXPECT_FALSE(display->SaveScreenshot("/nonexistent-dir/shot.png"));
  EXPECT_TRUE(log.ContainsError("/nonexistent-dir/shot.png"));
}

TEST_F(RenderTest, SvgIsRasterisedAtItsDrawnSizeAndAgainAfterAResize) {
  SpriteRenderer* r = AddSprite("Red", "art/red.svg", {0, 0, 0}, {1, 1});
  SvgCache& cache = display->Renderer().Svgs();
  display->Capture();
  // One unit at 96 pixels a unit gives a raster of 96 x 96, a size that is itself a bucket and is
  // not rounded up.
  EXPECT_EQ(cache.RasterSizes("art/red.svg"), (std::vector<std::pair<int, int>>{{96, 96}}));
  const uint64_t once = cache.RasterizeCount();
  display->Capture();
  EXPECT_EQ(cache.RasterizeCount(), once) << "the same size reuses the raster";
  // The drawn sides run from about 97 to 103.7 pixels and all round up to 104. The four sizes
  // therefore cost one new raster between them.
  for (float scale : {1.01f, 1.03f, 1.06f, 1.08f}) {  // 97 .. 104 px: one bucket
    r->Object().SetLocalScale({scale, scale, 1});
    display->Capture();
  }
  EXPECT_EQ(cache.RasterizeCount(), once + 1) << "small changes of size share one raster";

  ASSERT_TRUE(display->Resize(1080, 1920));
  // The cache is fetched again after the resize. It must list the 192 raster alone, so the rasters
  // made at 96 and 104 are gone by then.
  SvgCache& bigger = display->Renderer().Svgs();
  r->Object().SetLocalScale({1, 1, 1});
  display->Capture();
  EXPECT_EQ(bigger.RasterSizes("art/red.svg"), (std::vector<std::pair<int, int>>{{192, 192}}))
      << "twice the pixels per unit: rasterised afresh at twice the size";
}

// What the target holds now, without drawing: what a window would be showing.
Image ReadTarget(Display& d) {
  // The buffer holds the whole window at four bytes a pixel, with no padding between rows, which
  // matches the pitch of width times 4 passed to the read.
  Image img;
  img.width = Screen::WindowWidth();
  img.height = Screen::WindowHeight();
  img.rgba.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
  SDL_Renderer* sdl = d.Renderer().Sdl();
  // The viewport and clip left by the last drawing are cleared, so that the read covers the window
  // and not just the play area.
  SDL_RenderSetViewport(sdl, nullptr);
  SDL_RenderSetClipRect(sdl, nullptr);
  EXPECT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(),
                                 img.width * 4),
            0);
  return img;
}

TEST_F(RenderTest, AStillFrameIsLeftOutAndAChangedOneIsDrawnAsImmediateDrawingWould) {
  // The fixture's display goes first, then one that may skip unchanged frames takes its place on
  // the same engine.
  display.reset();
  DisplayConfig dc;
  dc.headless = true;
  dc.skipUnchangedFrames = true;
  display = Display::Create(*engine, dc);
  ASSERT_NE(display, nullptr);
  SpriteRenderer* red = AddSprite("Red", "art/red.svg", {0, 0, 0});
  SpriteRenderer* halves = AddSprite("Halves", "art/halves.svg", {1, 2, 0}, {2, 1});
  halves->Object().SetLocalEuler({0, 0, 30});
  AddSprite("Bands", "art/bands.svg", {-1, -2, 0});

  engine->Frame();
  EXPECT_EQ(display->DrawnFrames(), 1u) << "the first frame is always drawn";
  // Two further frames without any change must both be skipped, leaving the drawn count at 1.
  engine->Frame();
  engine->Frame();
  EXPECT_EQ(display->DrawnFrames(), 1u);
  EXPECT_EQ(display->SkippedFrames(), 2u) << "nothing moved: nothing drawn";
  EXPECT_EQ(ReadTarget(*display).rgba, display->Capture().rgba)
      << "the target still holds the picture of the scene";

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The changes pile up, each starting from the scene the last one left. Red is moved and tinted
  // before it is hidden, since neither would show afterwards.
  const Change changes[] = {
      {"moved", [&] { red->Object().SetPosition({0.5f, 0, 0}); }},
      {"tinted", [&] { red->color = kBlue; }},
      {"turned", [&] { halves->Object().SetLocalEuler({0, 0, 45}); }},
      {"scaled", [&] { halves->Object().SetLocalScale({1.5f, 1.5f, 1}); }},
      {"hidden", [&] { red->SetEnabled(false); }},
      {"background", [&] { camera->backgroundColor = {0, 0.5f, 0, 1}; }},
  };
  for (const Change& c : changes) {
    // The counters run on over all cases, so each case compares with the values it started from.
    const uint64_t drawn = display->DrawnFrames(), skipped = display->SkippedFrames();
    c.apply();
    engine->Frame();
    EXPECT_EQ(display->DrawnFrames(), drawn + 1) << c.what;
    // A move is drawn on its way until the next fixed step (drawn_pose.h), then it rests.
    Image shown = ReadTarget(*display);
    engine->Frame();
    // Up to two more frames are allowed before the picture comes to rest. The target is read
    // before each of them, so shown ends up as the last picture drawn before the skipped frame.
    for (int i = 0; i < 2 && display->SkippedFrames() == skipped; ++i) {
      shown = ReadTarget(*display);
      engine->Frame();
    }
    // Exactly one skip is expected because the loop stops at the first. A scene that never settled
    // would leave the count unchanged and fail here.
    EXPECT_EQ(display->SkippedFrames(), skipped + 1) << c.what << ", then still";
    EXPECT_EQ(shown.rgba, display->Capture().rgba)
        << c.what << ": the replayed frame is the immediately drawn one";
  }
}

TEST(SvgBuckets, RoundUpInSmallSteps) {
  struct Case {
    float want;
    int bucket;
  };
  // The steps grow with the size: 4.1 goes up to 8, 97 to 104 and 513 to 576. A size that is
  // already a bucket stays as it is, zero stays zero, and 5000 is held at the largest raster side.
  const Case cases[] = {{0, 0},     {1, 4},     {4, 4},
                        {4.1f, 8},  {96, 96},   {97, 104},
                        {100, 104}, {513, 576}, {5000, SvgCache::kMaxRasterSide}};
  for (const Case& c : cases) EXPECT_EQ(SvgCache::Bucket(c.want), c.bucket) << c.want;
  // Sizes growing by 7 percent sweep the range below 3000. The raster must never be smaller than
  // asked, which would blur the art. The extra 4 covers tiny sizes, where the step is large in
  // proportion: 1 becomes 4.
  for (float px = 1; px < 3000; px *= 1.07f) {
    const int b = SvgCache::Bucket(px);
    EXPECT_GE(b, px);
    EXPECT_LE(b, px * 1.14f + 4) << "never much larger than asked";
  }
}

TEST_F(RenderTest, BadArtIsReportedOnceAndDrawsNothing) {
  struct Case {
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"art/missing.svg", "cannot load sprite 'art/missing.svg'"},
      {"art/broken.svg", "cannot load sprite 'art/broken.svg': no <svg> root element"},
      {"art/huge_pt.svg", "cannot load sprite 'art/huge_pt.svg': its width '20000pt' is 26667 px"},
      {"art/font_relative.svg", "cannot load sprite 'art/font_relative.svg': its width '6em'"},
      {"../render-test-assets/art/red.svg", "refusing sprite path"},
      {"/etc/passwd", "refusing sprite path"},
  };
  for (const Case& c : cases) {
    SpriteRenderer* r = AddSprite("Bad", c.path, {0, 0, 0});
    LogCapture log;
    Image img = display->Capture();
    img = display->Capture();
    EXPECT_COLOR(PixelAtWorld(img, {0, 0}), kBlack) << c.path;
    int errors = 0;
    for (const LogLine& l : log.Lines()) errors += l.level == LogLevel::Error;
    EXPECT_EQ(errors, 1) << c.path;
    EXPECT_TRUE(log.ContainsError(c.message)) << c.path;
    engine->Destroy(&r->Object());
  }
}

namespace {
// The rasteriser's own size for an SVG at scale 1 (small pictures only).
std::optional<Vec2> RasterisersSize(const std::string& bytes) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* natural = IMG_LoadSVG_RW(rw);
  SDL_RWclose(rw);
  if (!natural) return std::nullopt;
  const Vec2 size{static_cast<float>(natural->w), static_cast<float>(natural->h)};
  SDL_FreeSurface(natural);
  return size;
}
}  // namespace

// The size read from a file's root element must be the rasteriser's own, or every sprite
// of that file would be placed and scaled a little wrong.
TEST(SvgSize, IsTheRasterisersSizeForEveryArtFile) {
  size_t checked = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(NC_TEST_ASSETS)) {
    if (entry.path().extension() != ".svg") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const SvgSize stated = ReadSvgSize(bytes);
    ASSERT_TRUE(stated.size.has_value()) << entry.path() << ": " << stated.problem;
    EXPECT_EQ(stated.size, RasterisersSize(bytes)) << entry.path();
    ++checked;
  }
  EXPECT_GT(checked, 0u);
}

// Units are converted as the rasteriser converts them (96 pixels an inch), a side it takes
// from the viewBox is taken from there, and each accepted size is checked against the
// rasteriser itself.
TEST(SvgSize, ReadsTheRootElementsNumbersInEveryAbsoluteUnit) {
  struct Case {
    const char* attributes;
    Vec2 size;
  };
  const Case cases[] = {
      {R"(width="96" height="48" viewBox="0 0 9 9")", {96, 48}},
      {R"(height='10.2px' width = '7')", {7, 11}},
      {R"(stroke-width="3" width="5" height="6")", {5, 6}},
      {R"(width="10pt" height="72pt")", {14, 96}},
      {R"(width="7.2pt" height="33.3mm")", {10, 126}},
      {R"(width="1pc" height="3pc")", {16, 48}},
      {R"(width="10mm" height="25.4mm")", {38, 96}},
      {R"(width="1cm" height="2.54cm")", {38, 96}},
      {R"(width="1in" height="0.5in")", {96, 48}},
      {R"(width="1e1" height="+5")", {10, 5}},
      {R"(width=".5" height="5.")", {1, 5}},
      {R"(width="96.0001" height="1")", {97, 1}},
      {R"(width="8192" height="1")", {8192, 1}},
      {R"(width="50%" height="100%" viewBox="0 0 30 40")", {30, 40}},
      {R"(viewBox="5 5 30.5 40.2")", {31, 41}},
      {R"(viewBox="0,0,30,40")", {30, 40}},
      {R"(width="20" viewBox="0 0 30 40")", {20, 40}},
  };
  for (const Case& c : cases) {
    const std::string svg = std::string(R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" )") +
                            c.attributes + R"(><rect x="1" y="1" width="8" height="9"/></svg>)";
    const SvgSize read = ReadSvgSize(svg);
    EXPECT_EQ(read.size, c.size) << c.attributes << ": " << read.problem;
    if (c.size.x * c.size.y <= 4096) {
      EXPECT_EQ(read.size, RasterisersSize(svg)) << c.attributes;
    }
  }
}

// What the numbers cannot say, or say beyond the bound, is refused with the reason and the
// value quoted; nothing is rasterised to find out.
TEST(SvgSize, RefusesSizesItCannotReadOrThatAreTooBig) {
  struct Case {
    std::string svg;
    const char* problem;
  };
  const Case cases[] = {
      {R"(<svg width="20000pt" height="20000pt">)",
       "its width '20000pt' is 26667 px, beyond 8192 px a side"},
      {R"(<svg width="17000pt" height="1">)", "is 22667 px, beyond 8192 px a side"},
      {R"(<svg width="1e8" height="1">)", "its width '1e8' is 100000000 px, beyond"},
      {R"(<svg width="1e400" height="1">)", "its width '1e400' is beyond 8192 px a side"},
      {R"(<svg width="8192.5" height="1">)", "beyond 8192 px a side"},
      {R"(<svg width="5" height="2em">)", "its height '2em' is relative to a font size"},
      {R"(<svg width="1ex" height="2">)", "its width '1ex' is relative to a font size"},
      {R"(<svg width="12PX" height="5">)", "its width '12PX' is in an unknown unit"},
      {R"(<svg width=" 12" height="5">)", "its width ' 12' is not a length"},
      {R"(<svg width="0x10" height="5">)", "its width '0x10' is in an unknown unit"},
      {R"(<svg width="inf" height="5">)", "its width 'inf' is not a length"},
      {R"(<svg width="0" height="6">)", "its width '0' is not above 0"},
      {R"(<svg width="-3" height="6" viewBox="0 0 9 9">)", "its width '-3' is not above 0"},
      {R"(<svg width="1e-50" height="6">)", "its width '1e-50' is not above 0"},
      {R"(<svg width="50%" height="6">)", "states no width in pixels, and no viewBox"},
      {R"(<svg xmlns="x">)", "states no width in pixels, and no viewBox"},
      {R"(<svg viewBox="0 0 9">)", "its viewBox '0 0 9' is not four numbers"},
      {R"(<svg viewBox="0 0 9 1e9">)", "gives a height beyond 8192 px"},
      {R"(<svg viewBox="0 0 -9 9">)", "gives a width that is not above 0"},
      {"<svg width=\"\x1b[2J\" height=\"6\">", "its width '\\x1b[2J' is not a length"},
      {"<svg width=\"" + std::string(100000, '9') + "\" height=\"6\">", "9999...' is beyond 8192 px a side"},
      {"<svg this is not", "no <svg> root element"},
      {R"(<svgfoo width="5" height="5">)", "no <svg> root element"},
      {"", "no <svg> root element"},
  };
  for (const Case& c : cases) {
    const SvgSize read = ReadSvgSize(c.svg);
    EXPECT_FALSE(read.size) << c.svg;
    EXPECT_THAT(read.problem, ::testing::HasSubstr(c.problem)) << Excerpt(c.svg);
    EXPECT_LT(read.problem.size(), 200u);
  }
}

TEST(SafeAssetPath, StaysInsideTheAssetsFolder) {
  EXPECT_TRUE(IsSafeAssetPath("art/granny.svg"));
  // Two dots at the start of a file name are harmless. What is refused is a whole path part made
  // of "..", as well as a leading slash, a backslash and an empty path.
  EXPECT_TRUE(IsSafeAssetPath("themes/hell/art/..x.svg"));
  EXPECT_FALSE(IsSafeAssetPath(""));
  EXPECT_FALSE(IsSafeAssetPath("/art/granny.svg"));
  EXPECT_FALSE(IsSafeAssetPath("art/../../secret"));
  EXPECT_FALSE(IsSafeAssetPath(".."));
  EXPECT_FALSE(IsSafeAssetPath("art\\granny.svg"));
}

}  // namespace
}  // namespace platform::test
