// Layout of UI elements at different view sizes, their world position through the
// camera, the canvas's tree order and what it draws.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_image.h"
#include "tests/platform/ui/ui_test_support.h"

namespace platform::test {
namespace {

// Checks UI layout first as numbers and then as pixels. The tests build objects from JSON or add
// components by hand, then read back a rectangle, a world position, a visiting order or a captured
// picture. They run no engine frames in between, so an answer must be right directly after the
// build or change. Rectangles count y downward from the view's top-left corner, while anchors,
// pivots and offsets count it upward. Expected numbers hold for the fixture's 540 x 960 view
// unless a test resizes the window.
void ExpectRect(RectF actual, RectF expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3);
  EXPECT_NEAR(actual.y, expected.y, 1e-3);
  EXPECT_NEAR(actual.w, expected.w, 1e-3);
  EXPECT_NEAR(actual.h, expected.h, 1e-3);
}

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, AnchoredElementsKeepTheirRelativePlaceAtEveryViewSize) {
  struct Case {
    const char* name;
    // Anchors are fractions of the view, with 0 at the left or bottom and 1 at the right or top.
    // The offset moves the pivot away from the anchor point.
    Vec2 anchorMin, anchorMax, pivot, offset, size;
    RectF at540;  // view pixels in a 540 x 960 view
  };
  // For the top-right case the pivot lands 20 left of and 30 below the view's corner, so the right
  // edge is at 520, the left at 520 - 100 = 420 and the top at 30. Where the anchors differ on an
  // axis, size is added to the span between them: the margin case gives 540 - 40 = 500 wide, and
  // the middle half gives 0.75 - 0.25 of 540 = 270.
  const Case cases[] = {
      {"centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 100},
       {220, 430, 100, 100}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {100, 50}, {420, 30, 100, 50}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {60, 40}, {10, 900, 60, 40}},
      {"stretched with a margin",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -40},
       {20, 20, 500, 920}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 0, 540, 80}},
      {"middle half",
       {0.25f, 0.5f},
       {0.75f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {0, 60},
       {135, 450, 270, 60}},
      {"offset up and right",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {30, 40},
       {20, 20},
       {290, 430, 20, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = E().CreateObject(c.name);
    // There is no canvas or parent here, so the rectangle is laid out against the view itself.
    auto* e = o->AddComponent<UiElement>();
    e->anchorMin = c.anchorMin;
    e->anchorMax = c.anchorMax;
    e->pivot = c.pivot;
    e->offset = c.offset;
    e->size = c.size;
    Screen::SetWindowSize(540, 960);
    ExpectRect(e->ViewRect(), c.at540);
    // The same element is asked again after the resize. Twice the view must double offsets and
    // fixed sizes as well as the anchored position, so a 100-pixel box becomes 200.
    Screen::SetWindowSize(1080, 1920);
    ExpectRect(e->ViewRect(), {c.at540.x * 2, c.at540.y * 2, c.at540.w * 2, c.at540.h * 2});
  }
}

TEST_F(LayoutTest, ChildrenFollowTheirParentsRectangleAndScale) {
  // Card relies on the default anchors and pivot, which centre it: 270 - 100 = 170 and 480 - 100 =
  // 380. Badge pins its own top-left corner to the card's. Plain has no UiElement and so takes
  // over its parent's whole rectangle.
  SceneObject* root = Build(R"({ "name": "Ui", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Card", "components": [ { "type": "UiElement", "size": [200, 200] } ], "children": [
        { "name": "Badge", "components": [ { "type": "UiElement", "anchorMin": [0, 1], "anchorMax": [0, 1],
            "pivot": [0, 1], "size": [50, 50] } ] },
        { "name": "Plain" } ] } ] })");
  SceneObject* card = root->FindChild("Card");
  const auto rectOf = [](SceneObject* o) { return FrameOf(*o).Drawn(); };
  ExpectRect(rectOf(card), {170, 380, 200, 200});
  ExpectRect(rectOf(root->FindChild("Card/Badge")), {170, 380, 50, 50});
  ExpectRect(rectOf(root->FindChild("Card/Plain")), {170, 380, 200, 200});
  // Scaled about its pivot (its centre), the card takes its children along.
  card->SetLocalScale({2, 2, 1});
  // The centre stays at (270, 480) while the half size grows from 100 to 200, giving 70 and 280.
  // Badge keeps its corner on the card's and doubles to 100.
  ExpectRect(rectOf(card), {70, 280, 400, 400});
  ExpectRect(rectOf(root->FindChild("Card/Badge")), {70, 280, 100, 100});
  EXPECT_FLOAT_EQ(FrameOf(*root->FindChild("Card/Badge")).DrawScale(), 2.0f);
}

// A safe-area element keeps its children clear of a notch and rounded corners: the
// insets that reach into the view cut its rectangle, those over a bar beside it do not.
TEST_F(LayoutTest, SafeAreaElementsKeepTheirChildrenInsideTheInsets) {
  SceneObject* root = Build(R"({ "name": "Ui", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Hud", "components": [ { "type": "UiElement", "anchorMin": [0, 0], "anchorMax": [1, 1],
          "size": [0, 0], "safeArea": true } ], "children": [
        { "name": "Pause", "components": [ { "type": "UiElement", "anchorMin": [1, 1], "anchorMax": [1, 1],
            "pivot": [1, 1], "size": [72, 72] } ] },
        { "name": "Throw", "components": [ { "type": "UiElement", "anchorMin": [0, 0], "anchorMax": [0, 0],
            "pivot": [0, 0], "size": [72, 72] } ] } ] } ] })");
  const auto rectOf = [&](const char* name) { return FrameOf(*root->FindChild(name)).Drawn(); };
  struct Case {
    const char* name;
    int windowW, windowH;
    Screen::EdgeInsets insets;
    RectF pause, thrown;
  };
  const std::vector<Case> cases = {
      {"no insets", 540, 960, {}, {468, 0, 72, 72}, {0, 888, 72, 72}},
      {"a notch at the top, a bar at the bottom", 540, 960, {44, 0, 34, 0},
       {468, 44, 72, 72}, {0, 854, 72, 72}},
      {"landscape corners at the sides", 540, 960, {0, 30, 20, 30}, {438, 0, 72, 72}, {30, 868, 72, 72}},
      // A wide window: the view (720 x 960) stands centred with bars of 180 px beside it.
      {"side insets over the bars", 1080, 960, {0, 40, 0, 40}, {828, 0, 72, 72}, {180, 888, 72, 72}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen::SetWindowSize(c.windowW, c.windowH);
    Screen::SetSafeInsets(c.insets);
    const Vec2 origin = Screen::ViewToWindow({0, 0});
    RectF p = rectOf("Hud/Pause"), t = rectOf("Hud/Throw");
    p.x += origin.x;
    t.x += origin.x;
    ExpectRect(p, c.pause);
    ExpectRect(t, c.thrown);
  }
  Screen::SetSafeInsets({});
}

TEST_F(LayoutTest, WorldPositionGoesThroughTheMainCamera) {
  SceneObject* cam = E().CreateObject("Camera");
  cam->AddComponent<Camera>();
  cam->SetPosition({0, 10, -10});
  SceneObject* root = Build(R"({ "name": "Ui", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Centre", "components": [ { "type": "UiElement" } ] },
      { "name": "Money", "components": [ { "type": "UiElement", "anchorMin": [1, 1], "anchorMax": [1, 1],
          "pivot": [1, 1], "size": [120, 60] } ] } ] })");
  // The lambda looks the object up and converts it anew on each call, so later window and camera
  // changes show in the result.
  const auto world = [&](const char* path) { return UiWorldPosition(*root->FindChild(path)); };
  // 960 px show 10 units: 96 px a unit; the view's half width is 270 px = 2.8125 units.
  for (const auto& size : {std::pair{540, 960}, std::pair{1080, 1920}}) {
    SCOPED_TRACE(size.first);
    Screen::SetWindowSize(size.first, size.second);
    EXPECT_NEAR(world("Centre").x, 0, 1e-4);
    EXPECT_NEAR(world("Centre").y, 10, 1e-4);
    // The answer is the element's pivot point, here the view's top-right corner, and not the
    // middle of its 120 x 60 rectangle. Height is the camera's 10 plus half of the 10 visible
    // units, so 15.
    EXPECT_NEAR(world("Money").x, 2.8125f, 1e-4);
    EXPECT_NEAR(world("Money").y, 15, 1e-4);
  }
  cam->SetPosition({0, 40, -10});
  // The camera moved without a frame being run, so the position has to come from its current
  // place: 40 + 5 = 45.
  EXPECT_NEAR(world("Money").y, 45, 1e-4) << "follows the climbing camera";
  // A world object answers with its own position.
  SceneObject* coin = E().CreateObject("Coin");
  coin->SetPosition({1, 2, 0});
  EXPECT_EQ(UiWorldPosition(*coin), (Vec3{1, 2, 0}));
}

TEST_F(LayoutTest, WorldPositionWithoutACameraIsTheTransformAndLogsOnce) {
  SceneObject* o = E().CreateObject("Money");
  o->AddComponent<UiElement>();
  o->SetPosition({3, 4, 0});
  LogCapture log;
  Log::SetQuiet(true);
  // With no camera to convert through, the object's own transform position is the fallback. The
  // call is made twice because the second must give the same answer without adding another log
  // line.
  EXPECT_EQ(UiWorldPosition(*o), (Vec3{3, 4, 0}));
  EXPECT_EQ(UiWorldPosition(*o), (Vec3{3, 4, 0}));
  Log::SetQuiet(false);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.ContainsError("without a main camera"));
}

TEST_F(LayoutTest, CanvasVisitsActiveObjectsParentsFirstAndSkipsNestedCanvases) {
  // A2 tests an inactive leaf, and H1 an active child that must stay out because its parent is
  // inactive. Popup carries its own Canvas, so its subtree belongs to that one.
  SceneObject* root = Build(R"({ "name": "Ui", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "A", "children": [ { "name": "A1" }, { "name": "A2", "active": false } ] },
      { "name": "Hidden", "active": false, "children": [ { "name": "H1" } ] },
      { "name": "Popup", "components": [ { "type": "Canvas", "sortOrder": 3 } ],
        "children": [ { "name": "P1" } ] },
      { "name": "B" } ] })");
  std::vector<std::string> order;
  root->GetComponent<Canvas>()->Walk(
      [&](const Canvas::Node& n) { order.push_back(n.object->Name()); });
  // The walk begins with the canvas's own object and goes depth first in child order, so A1 comes
  // before A's sibling B.
  EXPECT_EQ(order, (std::vector<std::string>{"Ui", "A", "A1", "B"}));
  order.clear();
  root->FindChild("Popup")->GetComponent<Canvas>()->Walk(
      [&](const Canvas::Node& n) { order.push_back(n.object->Name()); });
  EXPECT_EQ(order, (std::vector<std::string>{"Popup", "P1"}));
}

// What a canvas draws, read back from a headless display.
TEST_F(LayoutTest, CanvasDrawsChildrenOverParentsAndSkipsInactiveOnes) {
  auto display = HeadlessDisplay();
  ASSERT_NE(display, nullptr);
  // Each layer has its own colour so that one pixel tells which layer is on top. Hidden and Faded
  // share blue, which must not appear at any sampled point.
  Build(R"({ "name": "Ui", "components": [ { "type": "Canvas" },
        { "type": "UiElement", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
        { "type": "UiImage", "color": "#ff0000" } ],
      "children": [
        { "name": "Box", "components": [ { "type": "UiElement", "size": [100, 100] },
            { "type": "UiImage", "color": "#00ff00" } ],
          "children": [ { "name": "Dot", "components": [ { "type": "UiElement", "size": [20, 20] },
            { "type": "UiImage", "color": "#ffff00" } ] } ] },
        { "name": "Hidden", "active": false, "components": [ { "type": "UiElement", "size": [300, 300] },
            { "type": "UiImage", "color": "#0000ff" } ] },
        { "name": "Faded", "components": [ { "type": "UiElement", "size": [40, 40], "offset": [200, 400],
            "alpha": 0 }, { "type": "UiImage", "color": "#0000ff" } ] } ] })");
  const Image shot = display->Capture();
  ASSERT_EQ(shot.width, 540);
  // The tolerance of 0.02 lets a channel differ by about 5 steps of 255. Alpha is not compared.
  const auto near = [](Color a, Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f &&
           std::abs(a.b - b.b) < 0.02f;
  };
  // Dot covers 260 to 280 across and 470 to 490 down, so this point is in it. The next one, x 230,
  // is inside Box (220 to 320) but left of Dot.
  EXPECT_TRUE(near(shot.At(270, 480), {1, 1, 0, 1})) << "the child over its parent";
  EXPECT_TRUE(near(shot.At(230, 480), {0, 1, 0, 1}));
  EXPECT_TRUE(near(shot.At(10, 10), {1, 0, 0, 1}));
  // Hidden would cover 120 to 420 across, while Box starts at 220, so at x 150 a wrongly drawn
  // Hidden would show blue over the red.
  EXPECT_TRUE(near(shot.At(150, 480), {1, 0, 0, 1})) << "the inactive box is not drawn";
  // Faded's centre would be 270 + 200 = 470 across and 480 - 400 = 80 down.
  EXPECT_TRUE(near(shot.At(470, 80), {1, 0, 0, 1})) << "alpha 0 draws nothing";
}

}  // namespace
}  // namespace platform::test

namespace platform::test {
namespace {

// Columns of the view where a white text left ink, as [first, last] (-1, -1 when none).
std::pair<int, int> InkColumns(const Image& shot) {
  // Columns are scanned left to right: the first with ink sets `first` once, and each later one
  // overwrites `last`. Only red is tested, so the background must be dark in that channel.
  int first = -1, last = -1;
  for (int x = 0; x < shot.width; ++x)
    for (int y = 0; y < shot.height; y += 2)
      if (shot.At(x, y).r > 0.5f) {
        if (first < 0) first = x;
        last = x;
        // One bright pixel settles a column, so the rest of it is skipped.
        break;
      }
  return {first, last};
}

// A text too wide for its rectangle: best fit shrinks it inside, without best fit it
// overflows; a text that fits keeps its size either way.
TEST_F(LayoutTest, BestFitShrinksOnlyTextsThatDoNotFit) {
  struct Case {
    const char* text;
    bool bestFit;
    bool inside;     // all ink within the 200-pixel rectangle (x 170 .. 370)
    int minColumns;  // at least this wide: not shrunk more than needed
  };
  for (const Case c : {Case{"WWWWWWWWWWWW", true, true, 150}, Case{"WWWWWWWWWWWW", false, false, 0},
                       Case{"WW", true, true, 60}}) {
    SCOPED_TRACE(std::string(c.text) + (c.bestFit ? " best fit" : " plain"));
    // The engine lives through all three cases, so without this the previous label would still be
    // in the scene and add its ink.
    E().DestroyAllObjects();
    auto display = HeadlessDisplay();
    ASSERT_NE(display, nullptr);
    // The text is pasted into the JSON unescaped, so a case must not contain quotes or
    // backslashes. The black image fills the view and leaves the label as the bright part.
    Build(std::string(R"({ "name": "Ui", "components": [ { "type": "Canvas" },
          { "type": "UiElement", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
          { "type": "UiImage", "color": "#000000" } ],
        "children": [ { "name": "Label", "components": [ { "type": "UiElement", "size": [200, 80] },
          { "type": "UiText", "fontSize": 60, "color": "#ffffff", "text": ")") +
          c.text + R"(", "bestFit": )" + (c.bestFit ? "true" : "false") + " } ] } ] }");
    const auto [first, last] = InkColumns(display->Capture());
    // Without this stop an empty picture would pass the plain case: -1 counts as not inside, and
    // -1 minus -1 meets the minimum of 0.
    ASSERT_GE(first, 0) << "nothing drawn";
    // The verdict is compared with the expected one, so the plain case fails if its ink stays
    // within the rectangle.
    EXPECT_EQ(first >= 170 && last <= 370, c.inside) << first << " .. " << last;
    EXPECT_GE(last - first, c.minColumns);
  }
}

}  // namespace
}  // namespace platform::test
