// The one pointer behaviour shared by every control, and key bindings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/toggle.h"
#include "tests/platform/ui/ui_test_support.h"

namespace platform::test {
namespace {

// Two buttons: A at the view's centre (view rect 170..370 x 430..530) and B, drawn after
// A, overlapping A's right half (view rect 270..470 x 430..530).
constexpr Vec2 kOnlyA{200, 480};
constexpr Vec2 kBoth{320, 480};
constexpr Vec2 kOutside{40, 40};

class PointerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    root_ = Build(R"({ "name": "Ui", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "A", "components": [ { "type": "UiElement", "size": [200, 100] },
                                     { "type": "Button" } ] },
      { "name": "B", "components": [ { "type": "UiElement", "size": [200, 100], "offset": [100, 0] },
                                     { "type": "Button" } ] } ] })");
    a_ = root_->FindChild("A")->GetComponent<Button>();
    b_ = root_->FindChild("B")->GetComponent<Button>();
    a_->AddListener([this] { clicks_.push_back("A"); });
    b_->AddListener([this] { clicks_.push_back("B"); });
    E().Frame();  // canvases start
  }

  SceneObject* root_ = nullptr;
  Button* a_ = nullptr;
  Button* b_ = nullptr;
  std::vector<std::string> clicks_;
};

using Clicked = std::vector<std::string>;

TEST_F(PointerTest, ReleaseOverThePressedControlIsTheOnlyClick) {
  struct Case {
    const char* name;
    std::vector<std::pair<Vec2, bool>> steps;  // pointer position and held, one per frame
    Clicked expected;
  };
  const std::vector<Case> cases = {
      {"press and release inside", {{kOnlyA, true}, {kOnlyA, false}}, {"A"}},
      {"press inside, release outside", {{kOnlyA, true}, {kOutside, true}, {kOutside, false}}, {}},
      {"press outside, release inside", {{kOutside, true}, {kOnlyA, true}, {kOnlyA, false}}, {}},
      {"slides off and back, released inside",
       {{kOnlyA, true}, {kOutside, true}, {kOnlyA, true}, {kOnlyA, false}},
       {"A"}},
      {"press on A, release on B", {{kOnlyA, true}, {Vec2{450, 480}, false}}, {}},
      {"hovering without a press", {{kOnlyA, false}, {kOnlyA, false}}, {}},
      {"overlap: the one drawn last wins", {{kBoth, true}, {kBoth, false}}, {"B"}},
      {"outside the view", {{Vec2{-5, 480}, true}, {Vec2{-5, 480}, false}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks_.clear();
    for (const auto& [p, down] : c.steps) PointerAt(p, down);
    Release(kOutside);
    EXPECT_EQ(clicks_, c.expected);
  }
}

// Before any mouse or finger event there is no pointer: a control under the view's
// top-left corner (where a pointer at the origin would be) is not hovered.
TEST_F(UiTest, NothingIsHoveredBeforeThePointerIsSeen) {
  SceneObject* root = Build(R"({ "name": "Ui", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "All", "components": [ { "type": "UiElement", "size": [2000, 2000] },
                                       { "type": "Button" } ] } ] })");
  auto* all = root->FindChild("All")->GetComponent<Button>();
  E().RunFrames(3);
  EXPECT_FALSE(all->IsHovered());
  E().GetInput().MovePointer({0, 0});
  E().Frame();
  EXPECT_TRUE(all->IsHovered());
}

// A finger that goes down on a control is claimed by it and never steers; one that goes
// down beside the controls steers from the next frame on, a second finger included.
TEST_F(PointerTest, AFingerOnAControlDoesNotSteer) {
  Input& in = E().GetInput();
  in.SetTouchSteering(true);
  E().Script().Finger(Next(), 1, Screen::ViewToWindow(kOnlyA), Input::Side::Left, true);
  E().Frame();
  E().Frame();
  EXPECT_FALSE(in.GetKey(Key::A));
  E().Script().Finger(Next(), 2, Screen::ViewToWindow(Vec2{500, 900}), Input::Side::Right, true);
  E().Frame();
  E().Frame();
  EXPECT_TRUE(in.GetKey(Key::D));
  E().Script().Finger(Next(), 1, Screen::ViewToWindow(kOnlyA), Input::Side::Left, false);
  E().Script().Finger(Next(), 2, Screen::ViewToWindow(Vec2{500, 900}), Input::Side::Right, false);
  E().Frame();
  EXPECT_FALSE(in.GetKey(Key::D));
}

TEST_F(PointerTest, PressAndReleaseInOneFrameIsAClick) {
  QuickTap(kOnlyA);
  EXPECT_EQ(clicks_, Clicked{"A"});
}

TEST_F(PointerTest, HiddenDisabledAndNonInteractableControlsAreNotClicked) {
  struct Case {
    const char* name;
    void (*apply)(Button& b);
    Clicked onOverlap;  // tapping where A and B overlap
  };
  const Case cases[] = {
      {"inactive object: A below gets it", [](Button& b) { b.Object().SetActive(false); }, {"A"}},
      {"disabled component: A below gets it", [](Button& b) { b.SetEnabled(false); }, {"A"}},
      {"not interactable: covers A, does nothing", [](Button& b) { b.interactable = false; }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.apply(*b_);
    clicks_.clear();
    Tap(kBoth);
    EXPECT_EQ(clicks_, c.onOverlap);
    EXPECT_FALSE(b_->IsHovered());
    b_->Object().SetActive(true);
    b_->SetEnabled(true);
    b_->interactable = true;
  }
}

TEST_F(PointerTest, HoverAndPressStatesFollowThePointer) {
  Release(kOnlyA);
  EXPECT_TRUE(a_->IsHovered());
  EXPECT_EQ(a_->CurrentState(), Selectable::State::Hovered);
  EXPECT_EQ(b_->CurrentState(), Selectable::State::Normal);

  Press(kOnlyA);
  EXPECT_EQ(a_->CurrentState(), Selectable::State::Pressed);
  EXPECT_EQ(a_->StateColor(), a_->pressedColor);

  // Held and slid off: still holding the press, but not shown pressed.
  Press(kOutside);
  EXPECT_TRUE(UiInput::IsActive(a_));
  EXPECT_EQ(a_->CurrentState(), Selectable::State::Normal);

  // Slid onto B while A holds the press: B is hovered, not pressed.
  Press(kBoth);
  EXPECT_EQ(b_->CurrentState(), Selectable::State::Hovered);
  Release(kBoth);
  EXPECT_FALSE(UiInput::IsActive(a_));
  EXPECT_TRUE(clicks_.empty());

  a_->interactable = false;
  EXPECT_EQ(a_->CurrentState(), Selectable::State::Disabled);
}

TEST_F(PointerTest, BlockingPanelAndHigherCanvasTakeThePointer) {
  // A full-view panel drawn after the buttons swallows presses on them.
  SceneObject* panel = Build(R"({ "name": "Panel", "components": [
      { "type": "UiElement", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
        "blocksPointer": true } ] })");
  panel->SetParent(root_, false);
  Tap(kOnlyA);
  EXPECT_TRUE(clicks_.empty());
  panel->SetActive(false);
  Tap(kOnlyA);
  EXPECT_EQ(clicks_, Clicked{"A"});

  // A canvas added later but with a lower order lies below; a higher order lies above.
  SceneObject* other =
      Build(R"({ "name": "Other", "components": [ { "type": "Canvas", "sortOrder": -1 } ],
      "children": [ { "name": "C", "components": [ { "type": "UiElement", "size": [200, 100] },
                                                 { "type": "Button" } ] } ] })");
  other->FindChild("C")->GetComponent<Button>()->AddListener([this] { clicks_.push_back("C"); });
  E().Frame();
  clicks_.clear();
  Tap(kOnlyA);
  EXPECT_EQ(clicks_, Clicked{"A"});
  other->GetComponent<Canvas>()->sortOrder = 5;
  Tap(kOnlyA);
  EXPECT_EQ(clicks_, (Clicked{"A", "C"}));
}

TEST_F(PointerTest, TheControlAnswersInTheFrameOfTheRelease) {
  int frameOfClick = -1;
  a_->AddListener([&] { frameOfClick = static_cast<int>(E().GetTime().frameCount); });
  Press(kOnlyA);
  Release(kOnlyA);
  EXPECT_EQ(frameOfClick, static_cast<int>(E().GetTime().frameCount));
}

TEST_F(PointerTest, WorksWhilePausedAndInALetterboxedWindow) {
  E().GetTime().timeScale = 0;
  // A landscape window: the play area (720 x 960, 3:4) sits in the middle with 260 px
  // bars at the sides; the centred buttons lie 90 px further right in it.
  Screen::SetWindowSize(1240, 960);
  ASSERT_EQ(Screen::View(), (ViewRect{260, 0, 720, 960}));
  Tap(kOnlyA + Vec2{90, 0});  // fed in window pixels through ViewToWindow
  EXPECT_EQ(clicks_, Clicked{"A"});
  clicks_.clear();
  // A press on the side bar, left of the view, hits nothing.
  E().Script().Pointer(Next(), {100, 480}, true);
  E().Frame();
  Release(kOnlyA + Vec2{90, 0});
  EXPECT_TRUE(clicks_.empty());
}

TEST_F(PointerTest, ClickThatDestroysItsOwnCanvasIsSafe) {
  a_->AddListener([this] { E().Destroy(root_); });
  Tap(kOnlyA);
  E().Frame();
  EXPECT_EQ(clicks_, Clicked{"A"});
  Tap(kOnlyA);  // nothing left to hit
  EXPECT_EQ(clicks_, Clicked{"A"});
}

class KeyBindingTest : public UiTest {};

TEST_F(KeyBindingTest, BoundKeyClicksTheTopmostUsableControl) {
  SceneObject* root = Build(R"({ "name": "Ui", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Pause", "components": [ { "type": "UiElement" }, { "type": "Button", "key": "Escape" } ] },
      { "name": "Close", "components": [ { "type": "UiElement" }, { "type": "Button", "key": "Escape" } ] },
      { "name": "Ok", "components": [ { "type": "UiElement" }, { "type": "Button", "key": "Enter" } ] },
      { "name": "Music", "components": [ { "type": "UiElement" }, { "type": "Toggle", "key": "Space" } ] } ] })");
  std::vector<std::string> clicks;
  for (const char* name : {"Pause", "Close", "Ok"})
    root->FindChild(name)->GetComponent<Button>()->AddListener(
        [&clicks, name] { clicks.push_back(name); });
  Toggle* music = root->FindChild("Music")->GetComponent<Toggle>();
  E().Frame();

  KeyTap(Key::Escape);
  EXPECT_EQ(clicks, Clicked{"Close"}) << "one click per key press, the topmost control";
  root->FindChild("Close")->SetActive(false);
  KeyTap(Key::Escape);
  root->FindChild("Pause")->GetComponent<Button>()->interactable = false;
  KeyTap(Key::Escape);
  KeyTap(Key::Enter);
  KeyTap(Key::A);
  EXPECT_EQ(clicks, (Clicked{"Close", "Pause", "Ok"}));
  KeyTap(Key::Space);
  EXPECT_TRUE(music->IsOn());
}

TEST_F(KeyBindingTest, UnknownKeyNameIsALoadError) {
  const std::string error = LoadError(R"({ "name": "Ui", "children": [
      { "name": "Pause", "components": [ { "type": "Button", "key": "Esc" } ] } ] })");
  EXPECT_NE(error.find("Ui/Pause"), std::string::npos) << error;
  EXPECT_NE(error.find("key"), std::string::npos) << error;
  EXPECT_NE(error.find("unknown key 'Esc'"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform::test
