// The house-ad overlay: it covers the view while an ad shows, takes every press, and its
// close control ends the ad as Skipped.

#include "platform/ads/ad_overlay.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/render/display.h"
#include "platform/ui/button.h"
#include "tests/platform/ui/ui_test_support.h"

namespace platform::test {
namespace {

// Ticks the service once a frame with the unscaled clock, as the app does.
class AdsTicker final : public FrameListener {
 public:
  // Keeps a reference, so the service must outlive the listener's registration.
  explicit AdsTicker(HouseAds& ads) : ads_(ads) {}
  void OnInput(Engine& e) override { ads_.Tick(e.GetTime().unscaledTime); }

 private:
  HouseAds& ads_;
};

// The overlay works on the engine and the ad service together, so both run for real here. Results
// are collected in results_, and clicks that get through to the button below are counted in
// belowClicks_.
class AdOverlayTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Log::SetQuiet(true);
    ads_.emplace(AdsMode::Finish);
    ticker_.emplace(*ads_);
    // Without this listener the service gets no ticks: no ad would load and no result would
    // arrive.
    E().AddFrameListener(&*ticker_);
    overlay_.emplace(E(), *ads_);
    ads_->Initialize("4827351", true);
    E().RunSeconds(1.1);  // the first ad loads
    ASSERT_TRUE(ads_->IsReady());
  }
  // Takes things down against the order of SetUp: the overlay goes before the service it shows,
  // and the listener is removed before the service it ticks is destroyed.
  void TearDown() override {
    overlay_.reset();
    E().RemoveFrameListener(&*ticker_);
    ads_.reset();
    Log::SetQuiet(false);
    UiTest::TearDown();
  }
  void ShowAd() {
    ads_->Show("rescue", [this](AdResult r) { results_.push_back(r); });
    // No frame is run in between, so the overlay has to appear within the call to Show.
    ASSERT_TRUE(overlay_->Visible());
  }
  // A canvas with a full-view button under the overlay.
  Button* MakeButtonBelow() {
    SceneObject* root =
        Build(R"({ "name": "Ui", "components": [ { "type": "Canvas", "sortOrder": 50 } ],
      "children": [ { "name": "Play", "components": [
        { "type": "UiElement", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
        { "type": "Button", "key": "Escape" } ] } ] })");
    Button* b = root->FindChild("Play")->GetComponent<Button>();
    // The button fills the view and also answers to Escape, so any pointer or key input the
    // overlay lets through raises the count.
    b->AddListener([this] { ++belowClicks_; });
    E().Frame();
    return b;
  }
  Vec2 CloseCentre() const { return overlay_->CloseRect().Center(); }

  std::optional<HouseAds> ads_;
  std::optional<AdsTicker> ticker_;
  std::optional<AdOverlay> overlay_;
  std::vector<AdResult> results_;
  int belowClicks_ = 0;
};

using Results = std::vector<AdResult>;

TEST_F(AdOverlayTest, CloseControlSkipsTheAdAndNothingBelowIsClicked) {
  Button* below = MakeButtonBelow();
  ShowAd();
  Tap(overlay_->CardRect().Center());
  // A point near the corner, on the backdrop instead of the card; it must be swallowed as well.
  Tap({5, 5});
  EXPECT_FALSE(below->IsHovered());
  EXPECT_EQ(belowClicks_, 0) << "the overlay takes every press";
  EXPECT_TRUE(results_.empty());

  Tap(CloseCentre());
  EXPECT_FALSE(ads_->IsShowing());
  EXPECT_EQ(belowClicks_, 0);
  E().Frame();  // the result arrives at the next tick
  EXPECT_EQ(results_, Results{AdResult::Skipped});

  // Gone, it lets everything through again.
  Tap(CloseCentre());
  EXPECT_EQ(belowClicks_, 1);
}

TEST_F(AdOverlayTest, WorksInASceneWithoutAnyCanvas) {
  ShowAd();
  Press(CloseCentre());
  EXPECT_TRUE(ads_->IsShowing()) << "a press alone does not close";
  Release(CloseCentre());
  E().Frame();
  EXPECT_EQ(results_, Results{AdResult::Skipped});
}

TEST_F(AdOverlayTest, PressThatSlidesOffTheCloseControlDoesNotClose) {
  ShowAd();
  Press(CloseCentre());
  // The pointer is moved while held, so the release lands on the card although the press began on
  // the close control.
  Press(overlay_->CardRect().Center());
  Release(overlay_->CardRect().Center());
  E().Frame();
  EXPECT_TRUE(ads_->IsShowing());
  EXPECT_TRUE(results_.empty());
}

TEST_F(AdOverlayTest, TheTapThatOpensTheAdCannotCloseIt) {
  Button* below = MakeButtonBelow();
  // The ad opens from within the click, so the overlay appears under a pointer that is just being
  // released.
  below->AddListener(
      [this] { ads_->Show("rescue", [this](AdResult r) { results_.push_back(r); }); });
  Press(CloseCentre());    // on the button below, where the close control will appear
  Release(CloseCentre());  // the click opens the ad
  ASSERT_TRUE(ads_->IsShowing());
  // A release over the close control with no press of its own since the ad opened must not count
  // as a tap.
  Release(CloseCentre());
  E().Frame();
  EXPECT_TRUE(ads_->IsShowing());
}

TEST_F(AdOverlayTest, EscapeClosesTheAdInsteadOfReachingControlsBelow) {
  MakeButtonBelow();
  ShowAd();
  KeyTap(Key::Escape);
  E().Frame();
  EXPECT_EQ(results_, Results{AdResult::Skipped});
  EXPECT_EQ(belowClicks_, 0);
}

TEST_F(AdOverlayTest, CountdownShowsWholeSecondsLeftAndTheAdFinishes) {
  EXPECT_EQ(overlay_->CountdownNumber(), 0);
  E().GetTime().timeScale = 0;  // ads run on the unscaled clock, also while paused
  ShowAd();
  EXPECT_EQ(overlay_->CountdownNumber(), 5);
  E().RunSeconds(0.5);
  // The number is rounded up. Of 5 s, 4.5 are left here and show as 5; later 2.5 show as 3 and 0.1
  // as 1. The last 0.2 s go past the end.
  EXPECT_EQ(overlay_->CountdownNumber(), 5);
  E().RunSeconds(2.0);
  EXPECT_EQ(overlay_->CountdownNumber(), 3);
  E().RunSeconds(2.4);
  EXPECT_EQ(overlay_->CountdownNumber(), 1);
  E().RunSeconds(0.2);
  EXPECT_FALSE(overlay_->Visible());
  E().Frame();
  EXPECT_EQ(results_, Results{AdResult::Finished});
}

TEST_F(AdOverlayTest, DrawsOverEverythingOnlyWhileTheAdShows) {
  auto display = HeadlessDisplay();
  ASSERT_NE(display, nullptr);
  // A pure red image on a canvas with a high sort order gives a known colour that the overlay must
  // still cover.
  Build(R"({ "name": "Ui", "components": [ { "type": "Canvas", "sortOrder": 1000 },
      { "type": "UiElement", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
      { "type": "UiImage", "color": "#ff0000" } ] })");
  const Color corner = display->Capture().At(4, 4);
  EXPECT_GT(corner.r, 0.95f);
  ShowAd();
  const Image shot = display->Capture();
  EXPECT_LT(shot.At(4, 4).r, 0.4f) << "the backdrop dims the view";
  const Vec2 card = overlay_->CardRect().Center();
  // Sampled 200 pixels from the centre of the card. The three channels add up to 3 for white, so a
  // sum above 2 means a light surface.
  const Color centre = shot.At(static_cast<int>(card.x), static_cast<int>(card.y) + 200);
  EXPECT_GT(centre.r + centre.g + centre.b, 2.0f) << "the light card is drawn";
}

}  // namespace
}  // namespace platform::test
