// Animator parameters and effects, tweens and sliding panels.

#include <gtest/gtest.h>

#include <string>

#include "platform/render/sprite_renderer.h"
#include "platform/ui/animator.h"
#include "platform/ui/panel.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui_element.h"
#include "tests/platform/ui/ui_test_support.h"

namespace platform::test {
namespace {

// Fixture around one object, Granny, whose Animator gets its bindings from the test. The Lift and
// Panel children serve as targets for bindings that act on something other than the Animator's own
// object.
class AnimatorTest : public UiTest {
 protected:
  Animator* Make(const std::string& bindings) {
    // The bindings text is spliced in unquoted, so it has to be a complete JSON array; "[]" gives
    // an Animator with no effects.
    root_ = Build(R"({ "name": "Granny", "components": [
        { "type": "SpriteRenderer", "sprite": "art/granny.svg" },
        { "type": "Animator", "bindings": )" +
                  bindings + R"( } ],
      "children": [ { "name": "Lift" }, { "name": "Panel", "components": [ { "type": "UiElement" } ] } ] })");
    return root_->GetComponent<Animator>();
  }
  // Runs frames for `seconds` of unscaled time.
  void Run(float seconds) { E().RunSeconds(seconds); }
  // Null until Make has run, so a test calls Make before it touches root_.
  SceneObject* root_ = nullptr;
};

TEST_F(AnimatorTest, ParametersReadBackAndUnknownNamesReadFalse) {
  Animator* a = Make("[]");
  // No binding mentions OpenLeft, so this also shows that a parameter needs no declaration:
  // reading it gives false and the first SetBool brings it into being.
  EXPECT_FALSE(a->GetBool("OpenLeft"));
  a->SetBool("OpenLeft", !a->GetBool("OpenLeft"));
  EXPECT_TRUE(a->GetBool("OpenLeft"));
  a->SetBool("OpenLeft", !a->GetBool("OpenLeft"));
  EXPECT_FALSE(a->GetBool("OpenLeft")) << "flipping twice restores the value";
  EXPECT_FALSE(a->GetBool("openleft")) << "names are exact";
}

TEST_F(AnimatorTest, SpriteSwapHoldsAOneFrameFlagLongEnoughToSee) {
  Animator* a = Make(R"([ { "parameter": "IsAttack", "effect": "sprite",
                            "sprite": "art/granny_throw.svg", "hold": 0.2 } ])");
  auto* sprite = root_->GetComponent<SpriteRenderer>();
  E().Frame();
  // Set and cleared before the Animator's next update, as a one-frame attack flag is.
  a->SetBool("IsAttack", true);
  a->SetBool("IsAttack", false);
  E().Frame();
  EXPECT_EQ(sprite->sprite, "art/granny_throw.svg");
  // The hold is 0.2 s. After 0.1 s the swapped sprite must still show; another 0.15 s makes 0.25
  // s, past the hold, and the object's own sprite is back.
  Run(0.1f);
  EXPECT_EQ(sprite->sprite, "art/granny_throw.svg");
  Run(0.15f);
  EXPECT_EQ(sprite->sprite, "art/granny.svg");
  // Held true, it stays as long as the flag.
  a->SetBool("IsAttack", true);
  // One second is five times the hold, so here it is the flag that keeps the sprite. After the
  // flag falls, the wait of 0.25 s is longer than a whole hold, so the check passes whether the
  // hold counts from the rise or from the fall.
  Run(1.0f);
  EXPECT_EQ(sprite->sprite, "art/granny_throw.svg");
  a->SetBool("IsAttack", false);
  Run(0.25f);
  EXPECT_EQ(sprite->sprite, "art/granny.svg");
}

TEST_F(AnimatorTest, SquashPulsesOnEachRiseAndReturnsToTheObjectsScale) {
  Animator* a = Make(R"([ { "parameter": "Jump", "effect": "squash", "scale": [1.5, 0.5],
                            "duration": 0.5 } ])");
  // A starting scale other than 1 tells a factor from an absolute scale: at the peak 2 * 1.5 = 3
  // and 2 * 0.5 = 1, where absolute values would give 1.5 and 0.5.
  root_->SetLocalScale({2, 2, 1});
  E().Frame();
  a->SetBool("Jump", true);
  E().Frame();
  Run(0.25f);  // the middle of the pulse
  EXPECT_NEAR(root_->LocalScale().x, 3.0f, 0.05f);
  EXPECT_NEAR(root_->LocalScale().y, 1.0f, 0.05f);
  // 0.25 + 0.3 s is past the 0.5 s pulse. The comparison is exact because the former scale has to
  // come back as it was, without leftovers from the easing.
  Run(0.3f);
  EXPECT_EQ(root_->LocalScale(), (Vec3{2, 2, 1}));
  // Set true again while still true: no new rise, no new pulse.
  a->SetBool("Jump", true);
  Run(0.2f);
  EXPECT_EQ(root_->LocalScale(), (Vec3{2, 2, 1}));
  // Deactivated mid-pulse: the scale is put back.
  a->SetBool("Jump", false);
  // The flag falls and rises with no frame in between, and a pulse must still start. An Animator
  // that merely compared the value from one update to the next would see true both times and miss
  // it.
  a->SetBool("Jump", true);
  Run(0.2f);
  EXPECT_NE(root_->LocalScale(), (Vec3{2, 2, 1}));
  // Disabling has to restore the scale within the call, as no frame runs before the check.
  a->SetEnabled(false);
  EXPECT_EQ(root_->LocalScale(), (Vec3{2, 2, 1}));
}

TEST_F(AnimatorTest, SpinFollowsGameTimeAndReturnsToTheFormerTurn) {
  Animator* a = Make(R"([ { "parameter": "BigSpringAnimation", "effect": "spin", "speed": 90 } ])");
  // The spin adds to the turn the object already has: 10 + 90 degrees per second * 1 s = 100. The
  // tolerance of 2 leaves room for one frame more or less, which is 1.5 degrees at 60 frames per
  // second.
  root_->SetLocalEuler({0, 0, 10});
  E().Frame();
  a->SetBool("BigSpringAnimation", true);
  Run(1.0f);
  EXPECT_NEAR(root_->LocalEuler().z, 100, 2.0f);
  // Run counts unscaled seconds, so frames go on while the game clock stands still; the angle
  // stays because the spin gets no game time, not because updates stop.
  E().GetTime().timeScale = 0;
  const float frozen = root_->LocalEuler().z;
  Run(0.5f);
  EXPECT_FLOAT_EQ(root_->LocalEuler().z, frozen) << "the game clock stands still";
  E().GetTime().timeScale = 1;
  // Switching off drops the turn gathered so far and goes back to the 10 degrees from before the
  // spin.
  a->SetBool("BigSpringAnimation", false);
  E().Frame();
  EXPECT_FLOAT_EQ(root_->LocalEuler().z, 10);
}

TEST_F(AnimatorTest, RotatePoseEasesInWhileOnAndBackWhenOff) {
  Animator* a = Make(R"([ { "parameter": "IsAttack", "effect": "rotate", "angle": -30,
                            "duration": 0.1, "ease": "Linear" } ])");
  // The angle is added to the object's own z, so the full pose is 5 - 30 = -25. The y of 180
  // stands for an object that faces the other way and has to come through unchanged.
  root_->SetLocalEuler({0, 180, 5});
  E().Frame();
  a->SetBool("IsAttack", true);
  E().Frame();
  E().Frame();
  EXPECT_GT(root_->LocalEuler().z, -25.0f) << "eases in, not at once";
  // 0.2 s is twice the easing time, so the pose has settled and can be compared exactly; the same
  // holds for the way back.
  Run(0.2f);
  EXPECT_EQ(root_->LocalEuler(), (Vec3{0, 180, -25}));
  a->SetBool("IsAttack", false);
  Run(0.2f);
  EXPECT_EQ(root_->LocalEuler(), (Vec3{0, 180, 5}));
}

TEST_F(AnimatorTest, SlideOnTheUnscaledClockRunsWhilePausedAndActiveFollowsTheFlag) {
  // With the flag off a slide rests at "from", with it on at "to". The second binding has no
  // duration: it switches the target object on and off along with the flag.
  Animator* a = Make(R"([
      { "parameter": "OpenLeft", "effect": "slide", "target": "Granny/Panel", "from": [-540, 0],
        "to": [0, 0], "duration": 0.3, "clock": "Unscaled", "ease": "Linear" },
      { "parameter": "isLifting", "effect": "active", "target": "Granny/Lift" } ])");
  auto* panel = root_->FindChild("Panel")->GetComponent<UiElement>();
  SceneObject* lift = root_->FindChild("Lift");
  E().Frame();
  EXPECT_EQ(panel->offset, (Vec2{-540, 0})) << "the first update takes the closed state at once";
  EXPECT_FALSE(lift->ActiveSelf());

  // The game clock is stopped before the flags change, so movement seen from here on can come from
  // the unscaled clock alone.
  E().GetTime().timeScale = 0;
  a->SetBool("OpenLeft", true);
  a->SetBool("isLifting", true);
  Run(0.15f);
  // Half of the 0.3 s has passed and the ease is linear, so the panel is halfway between -540 and
  // 0.
  EXPECT_NEAR(panel->offset.x, -270, 20);
  EXPECT_TRUE(lift->ActiveSelf());
  Run(0.2f);
  EXPECT_EQ(panel->offset, (Vec2{0, 0}));
  a->SetBool("OpenLeft", false);
  Run(0.4f);
  EXPECT_EQ(panel->offset, (Vec2{-540, 0}));
}

TEST_F(AnimatorTest, BadBindingsAreLoadErrors) {
  struct Case {
    const char* binding;
    const char* message;
  };
  // The cases cover an unknown effect, missing required keys, a key the effect needs, a misspelt
  // key, a value of the wrong kind and a target that does not resolve. The message is a fragment
  // to be found in the error, not its full text.
  const Case cases[] = {
      {R"({ "parameter": "Jump", "effect": "wobble" })", "unknown value \"wobble\""},
      {R"({ "parameter": "Jump" })", "needs \"effect\""},
      {R"({ "effect": "spin" })", "needs \"parameter\""},
      {R"({ "parameter": "IsAttack", "effect": "sprite" })", "needs \"sprite\""},
      {R"({ "parameter": "Jump", "effect": "spin", "speeed": 3 })", "unknown key 'speeed'"},
      {R"({ "parameter": "Jump", "effect": "spin", "axis": "x" })", "bindings[0].axis"},
      {R"({ "parameter": "Jump", "effect": "spin", "target": "Nobody" })",
       "no object at path 'Nobody'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binding);
    const std::string error = LoadError(std::string(R"({ "name": "Granny", "components": [
        { "type": "Animator", "bindings": [ )") +
                                        c.binding + " ] } ] }");
    // The error has to name the object as well as the cause, so that the faulty place in a content
    // file can be found.
    EXPECT_NE(error.find("Granny"), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// Fixture with one plain object and its UiElement. Tweens of offset and alpha act on the element,
// tweens of scale on the object that carries it.
class TweenTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    object_ = E().CreateObject("Coin");
    element_ = object_->AddComponent<UiElement>();
  }
  SceneObject* object_ = nullptr;
  UiElement* element_ = nullptr;
};

TEST_F(TweenTest, EasingsStartAtZeroAndEndAtOne) {
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic,
                 Ease::OutBack}) {
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_NEAR(Eased(e, 0), 0, 1e-6);
    EXPECT_NEAR(Eased(e, 1), 1, 1e-6);
    EXPECT_NEAR(Eased(e, 7), 1, 1e-6) << "progress is clamped";
  }
  // The loop compares the ends, where the curves agree. Halfway they differ: an "out" curve is
  // ahead of linear and an "in" curve behind it, which would catch the two being swapped.
  EXPECT_GT(Eased(Ease::OutQuad, 0.5f), 0.5f);
  EXPECT_LT(Eased(Ease::InQuad, 0.5f), 0.5f);
}

TEST_F(TweenTest, UnscaledTweensRunWhilePausedAndGameTweensWait) {
  E().GetTime().timeScale = 0;
  int done = 0;
  TweenOptions ui;
  ui.seconds = 0.5f;
  ui.ease = Ease::Linear;
  ui.onDone = [&] { ++done; };
  TweenOffset(*element_, {100, 0}, ui);
  EXPECT_EQ(element_->offset, (Vec2{0, 0})) << "progress 0 applies at once";
  // The copy takes onDone along, so both tweens raise the same counter: 1 after the unscaled one
  // ends, 2 after the game one.
  TweenOptions game = ui;
  game.clock = TweenClock::Game;
  TweenScale(*element_, {3, 3, 1}, game);
  E().RunSeconds(0.25);
  EXPECT_NEAR(element_->offset.x, 50, 2);
  E().RunSeconds(0.5);
  EXPECT_EQ(element_->offset, (Vec2{100, 0}));
  EXPECT_EQ(done, 1) << "only the unscaled tween has finished";
  EXPECT_EQ(object_->LocalScale(), (Vec3{1, 1, 1}));
  E().GetTime().timeScale = 1;
  // The game tween starts its 0.5 s here; the 0.75 s spent paused did not count towards it.
  E().RunSeconds(0.6);
  EXPECT_EQ(object_->LocalScale(), (Vec3{3, 3, 1}));
  EXPECT_EQ(done, 2);
}

TEST_F(TweenTest, StoppedOrDeactivatedTweensEndWithoutFinishing) {
  int done = 0;
  TweenOptions o;
  o.seconds = 0.5f;
  o.onDone = [&] { ++done; };
  RoutineHandle h = TweenAlpha(*element_, 0, o);
  E().RunSeconds(0.1);
  element_->StopRoutine(h);
  // Stopping leaves alpha where the tween had brought it, neither at the start nor at the end.
  const float stopped = element_->alpha;
  TweenAlpha(*element_, 0, o);
  // The second tween is cut off before a frame runs. Reactivating the object must not resume it,
  // so a further second changes neither alpha nor the counter.
  object_->SetActive(false);
  object_->SetActive(true);
  E().RunSeconds(1.0);
  EXPECT_EQ(done, 0);
  EXPECT_LT(stopped, 1.0f);
  EXPECT_FLOAT_EQ(element_->alpha, stopped);
  // Zero length: the end at once.
  o.seconds = 0;
  // No frame runs before the checks: with zero seconds both the end value and onDone come within
  // the call itself.
  TweenAlpha(*element_, 0.25f, o);
  EXPECT_FLOAT_EQ(element_->alpha, 0.25f);
  EXPECT_EQ(done, 1);
}

// The panel starts inactive and rests at (0, 20). The y other than 0 shows that a slide is added
// to the resting offset and does not replace it.
class PanelTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    root_ = Build(R"({ "name": "Pause", "active": false, "components": [
        { "type": "UiElement", "offset": [0, 20] },
        { "type": "Panel", "slideFrom": "Right", "slideSeconds": 0.3 } ] })");
    panel_ = root_->GetComponent<Panel>();
    element_ = root_->GetComponent<UiElement>();
    E().GetTime().timeScale = 0;  // menus slide while the game is paused
  }
  SceneObject* root_ = nullptr;
  Panel* panel_ = nullptr;
  UiElement* element_ = nullptr;
};

TEST_F(PanelTest, SlidesInFromItsSideAndOutBeforeHiding) {
  panel_->Show();
  EXPECT_TRUE(root_->ActiveSelf());
  EXPECT_TRUE(panel_->IsShown());
  EXPECT_EQ(element_->offset, (Vec2{540, 20})) << "one view width to the right";
  E().RunSeconds(0.35);
  EXPECT_EQ(element_->offset, (Vec2{0, 20}));
  EXPECT_FALSE(panel_->IsSliding());

  // IsShown answers what was last asked for and changes at once; the object's activity follows
  // when the slide of 0.3 s is over.
  panel_->Hide();
  EXPECT_FALSE(panel_->IsShown());
  EXPECT_TRUE(root_->ActiveSelf()) << "still visible while it slides out";
  E().RunSeconds(0.35);
  EXPECT_FALSE(root_->ActiveSelf());
  EXPECT_EQ(element_->offset, (Vec2{0, 20})) << "back at rest for the next time";
}

TEST_F(PanelTest, TurnsAroundMidSlideAndSurvivesOutsideDeactivation) {
  panel_->Show();
  E().RunSeconds(0.1);
  // Hide comes 0.1 s into a 0.3 s slide and must set out from where the panel is. A jump to either
  // end would give 0 or 540, which the two checks exclude.
  panel_->Hide();
  const float turned = element_->offset.x;
  EXPECT_GT(turned, 0);
  EXPECT_LT(turned, 540);
  panel_->Show();
  E().RunSeconds(0.35);
  EXPECT_EQ(element_->offset, (Vec2{0, 20}));
  EXPECT_TRUE(root_->ActiveSelf());

  panel_->Hide();
  E().RunSeconds(0.1);
  // Deactivation cuts the running slide short. On return the panel counts as shown and stands at
  // rest, so the unfinished Hide is forgotten and Toggle hides it again.
  root_->SetActive(false);  // code that hides panels directly
  EXPECT_FALSE(panel_->IsShown());
  root_->SetActive(true);
  EXPECT_TRUE(panel_->IsShown());
  EXPECT_EQ(element_->offset, (Vec2{0, 20}));
  panel_->Toggle();
  E().RunSeconds(0.35);
  EXPECT_FALSE(root_->ActiveSelf());
}

TEST_F(PanelTest, WithoutSlideShowAndHideAreActivity) {
  // With no side to slide from, no frame is needed: Show and Hide take effect before they return.
  panel_->slideFrom = PanelSlide::None;
  panel_->Show();
  EXPECT_TRUE(root_->ActiveSelf());
  EXPECT_EQ(element_->offset, (Vec2{0, 20}));
  panel_->Hide();
  EXPECT_FALSE(root_->ActiveSelf());
}

}  // namespace
}  // namespace platform::test
