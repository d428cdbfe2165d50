// Control events: code listeners and calls bound in content files; toggle and scroll bar
// values and their notifications.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "tests/platform/ui/ui_test_support.h"

namespace platform::test {
namespace {

// Fixture with two buttons whose calls are bound in content: Go makes two calls on the root's
// Clicks component, Hide switches Go off. Go sits at the view's centre (270, 480), where the tests
// tap, while Hide is anchored to a corner to stay out of the way.
class ListenersTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    root_ = Build(R"({ "name": "Ui", "components": [ { "type": "Canvas" }, { "type": "Clicks" } ],
      "children": [
        { "name": "Go", "components": [ { "type": "UiElement", "size": [200, 100] },
          { "type": "Button", "onClick": [ { "target": "Ui", "call": "Clicks.Bump" },
                                           { "target": "Ui", "call": "Clicks.SetNumber", "arg": 7 } ] } ] },
        { "name": "Hide", "components": [
          { "type": "UiElement", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [40, 40] },
          { "type": "Button",
          "onClick": { "target": "Ui/Go", "call": "SceneObject.SetActive", "arg": false } } ] } ] })");
    go_ = root_->FindChild("Go")->GetComponent<Button>();
    clicks_ = root_->GetComponent<Clicks>();
    E().Frame();
  }
  SceneObject* root_ = nullptr;
  Button* go_ = nullptr;
  Clicks* clicks_ = nullptr;
};

TEST_F(ListenersTest, RemoveAllListenersKeepsTheCallsOfTheContentFile) {
  std::vector<std::string> order;
  go_->AddListener([&] { order.push_back("code1"); });
  go_->AddListener([&] { order.push_back("code2"); });
  Tap({270, 480});
  // Each bound call adds one to the count, SetNumber included, so one tap on Go gives 2 and a
  // second one 4.
  EXPECT_EQ(clicks_->count, 2);
  EXPECT_EQ(clicks_->number, 7);
  EXPECT_EQ(order, (std::vector<std::string>{"code1", "code2"}));

  go_->RemoveAllListeners();
  // ListenerCount covers listeners added by code; the two calls from the content file are not part
  // of it.
  EXPECT_EQ(go_->onClick.ListenerCount(), 0u);
  Tap({270, 480});
  EXPECT_EQ(clicks_->count, 4) << "the file's calls survive";
  EXPECT_EQ(order.size(), 2u) << "the code listeners are gone";
}

TEST_F(ListenersTest, ListenerThatRewiresItsButtonTakesEffectNextClick) {
  // The shop's pattern: a click handler clears the shared button and adds a new handler.
  std::vector<std::string> calls;
  std::function<void()> second = [&] { calls.push_back("second"); };
  // The handler removes itself while it is running and adds a successor. The event must survive
  // the change to its list and must not call the newcomer in the same click, or the first click
  // would already log "second".
  go_->AddListener([&] {
    calls.push_back("first");
    go_->RemoveAllListeners();
    go_->AddListener(second);
  });
  go_->Click();
  go_->Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(ListenersTest, BoundConstantArgumentAndDestroyedTargets) {
  // The constant false from the content reaches SetActive of another object, Go, not of the button
  // that was clicked.
  root_->FindChild("Hide")->GetComponent<Button>()->Click();
  EXPECT_FALSE(go_->Object().ActiveSelf());
  // Go has to be active again, since Click on an inactive button does nothing and the next count
  // would stay 0.
  go_->Object().SetActive(true);

  go_->Click();
  EXPECT_EQ(clicks_->count, 2);
  // The receiver of a bound call is destroyed: the call does nothing, the rest still runs.
  int code = 0;
  go_->AddListener([&] { ++code; });
  // Only the component goes; its object Ui and the button remain. clicks_ is not read after this
  // line, so the check rests on the code listener.
  E().Destroy(clicks_);
  go_->Click();
  EXPECT_EQ(code, 1);
}

TEST_F(ListenersTest, ClickOfAnInactiveOrNonInteractableButtonDoesNothing) {
  go_->interactable = false;
  go_->Click();
  // Interactable is set back first, so that the second click is refused for inactivity alone.
  go_->interactable = true;
  go_->Object().SetActive(false);
  go_->Click();
  EXPECT_EQ(clicks_->count, 0);
  // Invoke is the event itself and always calls.
  go_->onClick.Invoke();
  // Both calls of the content file ran although the button's object is still inactive: the
  // conditions are checked by Click, not by the event.
  EXPECT_EQ(clicks_->count, 2);
}

// Both copies contain an object named Card, so the target path has to be resolved inside the copy
// that holds the button. A search through the scene by name could reach the first copy from the
// second one's button.
TEST_F(ListenersTest, CopiesOfATemplateCallIntoTheirOwnCopy) {
  const Template* tpl = E().GetContent().AddTemplateFromText("ui_test/card", R"({ "object":
    { "name": "Card", "components": [ { "type": "Clicks" } ], "children": [
      { "name": "Buy", "components": [ { "type": "Button",
        "onClick": [ { "target": "Card", "call": "Clicks.Bump" } ] } ] } ] } })");
  SceneObject* one = E().Instantiate(*tpl, {0, 0, 0});
  SceneObject* two = E().Instantiate(*tpl, {0, 0, 0});
  two->FindChild("Buy")->GetComponent<Button>()->Click();
  EXPECT_EQ(one->GetComponent<Clicks>()->count, 0);
  EXPECT_EQ(two->GetComponent<Clicks>()->count, 1);
}

TEST_F(ListenersTest, BadCallsAreLoadErrorsNamingObjectAndField) {
  struct Case {
    const char* call;
    const char* message;
  };
  // Arguments are not converted: 1 is no bool and 1.5 no int. SetFlag without "arg" fails because
  // a button's click carries no value to pass on, whereas a toggle's onValueChanged may leave it
  // out and hands over its state.
  const Case cases[] = {
      {R"({ "target": "Card", "call": "Clicks.Nope" })", "unknown operation 'Clicks.Nope'"},
      {R"({ "target": "Card/Missing", "call": "Clicks.Bump" })",
       "no object at path 'Card/Missing'"},
      {R"({ "target": "Card/Buy", "call": "Clicks.Bump" })",
       "has nothing to call 'Clicks.Bump' on"},
      {R"({ "target": "Card", "call": "Clicks.SetFlag" })", "takes a bool"},
      {R"({ "target": "Card", "call": "Clicks.SetFlag", "arg": 1 })", "takes a bool"},
      {R"({ "target": "Card", "call": "Clicks.SetNumber", "arg": 1.5 })", "takes an int"},
      {R"({ "target": "Card", "call": "Clicks.Bump", "arg": true })", "takes no argument"},
      {R"({ "target": "Card", "call": "Clicks.Bump", "when": 1 })", "unknown key 'when'"},
      {R"({ "call": "Clicks.Bump" })", "needs \"target\""},
      {R"("Clicks.Bump")", "expected a call"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const std::string error =
        LoadError(std::string(R"({ "name": "Card", "components": [ { "type": "Clicks" } ],
      "children": [ { "name": "Buy", "components": [ { "type": "Button", "onClick": [ )") +
                  c.call + " ] } ] } ] }");
    // The error names the object that holds the call, Card/Buy, not the call's target, then the
    // field with its index, then the cause.
    EXPECT_NE(error.find("Card/Buy"), std::string::npos) << error;
    EXPECT_NE(error.find("onClick[0]"), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// Fixture with a toggle that starts on and shows its state in two ways: the Tick child is active
// while it is on, and the image on its own object changes sprite. A bound call and a code listener
// both record notifications.
class ToggleTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    root_ = Build(R"({ "name": "Music", "components": [ { "type": "Canvas" }, { "type": "Clicks" },
        { "type": "UiElement", "size": [80, 80] },
        { "type": "UiImage" },
        { "type": "Toggle", "isOn": true, "graphic": "Music/Tick", "onSprite": "art/toggle_on.svg",
          "offSprite": "art/toggle_off.svg",
          "onValueChanged": [ { "target": "Music", "call": "Clicks.SetFlag" } ] } ],
      "children": [ { "name": "Tick" } ] })");
    toggle_ = root_->GetComponent<Toggle>();
    clicks_ = root_->GetComponent<Clicks>();
    tick_ = root_->FindChild("Tick");
    // Added before the first frame, so the empty seen_ at the start of the first test also shows
    // that taking up the initial state notifies nobody.
    toggle_->onValueChanged.AddListener([this](bool v) { seen_.push_back(v); });
    E().Frame();
  }
  SceneObject* root_ = nullptr;
  SceneObject* tick_ = nullptr;
  Toggle* toggle_ = nullptr;
  Clicks* clicks_ = nullptr;
  std::vector<bool> seen_;
};

TEST_F(ToggleTest, SettingNotifiesOnlyRealChangesAndWithoutNotifyNever) {
  EXPECT_TRUE(tick_->ActiveSelf());
  EXPECT_EQ(root_->GetComponent<UiImage>()->sprite, "art/toggle_on.svg");
  // The toggle is already on, so this sets the value it has.
  toggle_->SetIsOn(true);
  EXPECT_TRUE(seen_.empty()) << "no change, no notification";
  toggle_->SetIsOn(false);
  EXPECT_EQ(seen_, std::vector<bool>{false});
  EXPECT_EQ(clicks_->count, 1);
  EXPECT_FALSE(clicks_->flag) << "the bound call receives the new state";
  EXPECT_FALSE(tick_->ActiveSelf());
  EXPECT_EQ(root_->GetComponent<UiImage>()->sprite, "art/toggle_off.svg");

  // The silent form still updates the tick; it leaves out the code listener and the bound call
  // alike, so both counts stay at 1.
  toggle_->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(toggle_->IsOn());
  EXPECT_TRUE(tick_->ActiveSelf());
  EXPECT_EQ(seen_.size(), 1u);
  EXPECT_EQ(clicks_->count, 1);
}

TEST_F(ToggleTest, ClickFlipsAndNotifies) {
  // The toggle is 80 x 80 at the view's centre, so it covers x 230..310 and y 440..520 and the tap
  // lands on it. It starts on, hence false first and then true.
  Tap({270, 480});
  Tap({270, 480});
  EXPECT_EQ(seen_, (std::vector<bool>{false, true}));
  EXPECT_TRUE(tick_->ActiveSelf());
}

// Fixture with a horizontal scroll bar at value 0.5. A code listener collects the values in seen_,
// and a bound call without "arg" passes the value to Clicks.
class ScrollBarTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Track 400 x 40 at the view's centre: x 70..470; the handle is 80 wide, so its centre
    // travels from 110 (value 0) to 430 (value 1).
    root_ = Build(R"({ "name": "Ui", "components": [ { "type": "Canvas" }, { "type": "Clicks" } ],
      "children": [ { "name": "Bar", "components": [ { "type": "UiElement", "size": [400, 40] },
        { "type": "ScrollBar", "value": 0.5, "size": 0.2,
          "onValueChanged": [ { "target": "Ui", "call": "Clicks.SetAmount" } ] } ] } ] })");
    bar_ = root_->FindChild("Bar")->GetComponent<ScrollBar>();
    clicks_ = root_->GetComponent<Clicks>();
    bar_->onValueChanged.AddListener([this](float v) { seen_.push_back(v); });
    E().Frame();
  }
  SceneObject* root_ = nullptr;
  ScrollBar* bar_ = nullptr;
  Clicks* clicks_ = nullptr;
  std::vector<float> seen_;
};

TEST_F(ScrollBarTest, SettingNotifiesChangesAndWithoutNotifyIsSilent) {
  bar_->SetValueWithoutNotify(0.8f);
  EXPECT_FLOAT_EQ(bar_->Value(), 0.8f);
  EXPECT_TRUE(seen_.empty());
  // The silent set has already stored 0.8, so setting it again is no change, even though no
  // listener has heard of that value.
  bar_->SetValue(0.8f);
  EXPECT_TRUE(seen_.empty()) << "no change, no notification";
  bar_->SetValue(0.3f);
  EXPECT_EQ(seen_, std::vector<float>{0.3f});
  EXPECT_FLOAT_EQ(clicks_->amount, 0.3f) << "the bound call receives the value";
  // NaN compares unequal to everything, itself included, so a plain check for a changed value
  // would let it through and notify.
  bar_->SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(bar_->Value(), 0.3f) << "not a number is ignored";
  EXPECT_EQ(seen_.size(), 1u);
}

TEST_F(ScrollBarTest, ValuesAreClampedAndSnappedToSteps) {
  struct Case {
    int steps;
    float in, out;
  };
  // n steps lie n - 1 gaps apart: 11 steps give tenths, 5 give quarters (0.6 * 4 = 2.4, rounded to
  // 2, gives 0.5) and 2 leave just the ends. With 0 or 1 steps nothing snaps and only the clamp to
  // 0..1 applies, so -0.1 becomes 0.
  const Case cases[] = {
      {0, 0.26f, 0.26f}, {1, 0.26f, 0.26f}, {11, 0.26f, 0.3f}, {11, 0.24f, 0.2f},
      {11, 0.96f, 1.0f}, {11, 1.7f, 1.0f},  {11, -2.0f, 0.0f}, {2, 0.4f, 0.0f},
      {2, 0.6f, 1.0f},   {0, -0.1f, 0.0f},  {5, 0.6f, 0.5f},
      // Halves go to the even step, and the float is not rounded in float first:
      // 0.35f lies just below 0.35, and 0.35f * 10 in float would be exactly 3.5.
      {11, 0.25f, 0.2f}, {11, 0.75f, 0.8f}, {11, 0.35f, 0.3f}, {11, 0.45f, 0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.steps << " steps, " << c.in);
    bar_->numberOfSteps = c.steps;
    bar_->SetValueWithoutNotify(c.in);
    EXPECT_NEAR(bar_->Value(), c.out, 1e-6);
  }
}

TEST_F(ScrollBarTest, DraggingTheHandleMovesTheValueEvenOutsideTheBar) {
  // Grab the handle off-centre (its centre is at 270 for 0.5): the grab offset is kept.
  Press({280, 480});
  EXPECT_TRUE(seen_.empty()) << "grabbing the handle changes nothing";
  // Press without a Release before it moves the held pointer. The grab was 10 right of the
  // handle's centre, so the centre is now at 350 and the value (350 - 110) / 320 = 0.75.
  Press({360, 480});
  EXPECT_NEAR(bar_->Value(), 0.75f, 1e-4);
  Press({600, 700});  // far outside, still held
  EXPECT_FLOAT_EQ(bar_->Value(), 1.0f);
  // The pointer is left of the whole track, so the value is clamped to 0. The bar follows a held
  // pointer wherever it goes.
  Press({0, 480});
  EXPECT_FLOAT_EQ(bar_->Value(), 0.0f);
  Release({0, 480});
  Press({600, 480});  // a new press outside the bar does not reach it
  Release({600, 480});
  EXPECT_FLOAT_EQ(bar_->Value(), 0.0f);
  // One notification for each of 0.75, 1 and 0; neither the release nor the press outside adds
  // another.
  EXPECT_EQ(seen_.size(), 3u);
}

TEST_F(ScrollBarTest, PressOnTheTrackJumpsAndStepsApply) {
  bar_->numberOfSteps = 11;
  // The handle covers x 230..310, so this press misses it. The handle then centres on the pointer
  // with no grab offset: (430 - 110) / 320 = 1.
  Press({430, 480});  // the handle's centre at the right end
  EXPECT_FLOAT_EQ(bar_->Value(), 1.0f);
  Press({200, 480});  // (200 - 110) / 320 = 0.28 -> 0.3
  EXPECT_NEAR(bar_->Value(), 0.3f, 1e-6);
  Release({200, 480});
  // One notification for the jump and one for the drag; the listener receives the snapped value,
  // not the raw 0.28.
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_NEAR(seen_[1], 0.3f, 1e-6);
}

}  // namespace
}  // namespace platform::test
