// The home screen shows the granny and the theme in use, and follows a choice made in
// the shop at once; a name with nothing to show falls back to the hospital's.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "meta/show_in_use.h"
#include "meta/slider_controller.h"
#include "run_support.h"

namespace run_test {
namespace {

class HomeScreenTest : public RunFixture {
 protected:
  void OpenMenu() {
    ASSERT_TRUE(E().LoadSceneNow("MainMenu"));
    E().RunFrames(2);
  }
  // The names of the active children of `path`.
  std::string Shown(const std::string& path) {
    std::string names;
    for (const platform::SceneObject* c : E().Find(path)->Children())
      if (c->ActiveSelf()) names += (names.empty() ? "" : ",") + c->Name();
    return names;
  }
};

TEST_F(HomeScreenTest, ShowsTheGrannyAndThemeInUseAndFollowsTheShop) {
  store_.SetInt("ActivePlayerTypeId", static_cast<int32_t>(PlayerTypeId::GrandmaDamn));
  store_.SetInt("OPENED_PLAYER_PREFIXGrandmaDamn", 1);
  store_.SetInt("ActiveSceneTypeId", static_cast<int32_t>(SceneName::Hell));
  store_.SetInt("OPENED_PLAYER_PREFIXHell", 1);
  OpenMenu();
  EXPECT_EQ(Shown("Canvas/Showcase/Granny"), "GrandmaDamn");
  EXPECT_EQ(Shown("Canvas/Showcase/Stage"), "Hell");
  EXPECT_EQ(Shown("Main Camera/Backdrop"), "Hell");

  // Choosing in the shop (its select button, tapped) changes the home screen at once.
  TapAt("Canvas/LevelsButton");
  E().RunFrames(30);
  auto* slider = E().Find("Canvas/ThemesPanel/Panel/Card")->GetComponent<SliderController>();
  ASSERT_NE(slider, nullptr);
  for (size_t i = 0; i < slider->sliderItems.size() &&
                     slider->sliderItems[slider->activeIndex]->Name() != "Hospital";
       ++i)
    slider->ShowNext();
  E().RunFrames(30);
  TapAt("Canvas/ThemesPanel/Panel/Controls/SelectButton");
  ASSERT_EQ(store_.Value("ActiveSceneTypeId"),
            platform::StoredValue{static_cast<int32_t>(SceneName::Hospital)});
  E().Frame();
  EXPECT_EQ(Shown("Main Camera/Backdrop"), "Hospital");
  EXPECT_EQ(Shown("Canvas/Showcase/Stage"), "Hospital");
  EXPECT_EQ(Shown("Canvas/Showcase/Granny"), "GrandmaDamn");
}

TEST_F(HomeScreenTest, ANameWithoutAChildShowsTheFallbackWithOneErrorLine) {
  OpenMenu();
  platform::SceneObject* stage = E().Find("Canvas/Showcase/Stage");
  ASSERT_NE(stage, nullptr);
  platform::LogCapture log;
  E().Find("Canvas/Showcase/Stage/Sky")->SetName("Elsewhere");
  store_.SetInt("OPENED_PLAYER_PREFIXSky", 1);
  store_.SetInt("ActiveSceneTypeId", static_cast<int32_t>(SceneName::Sky));
  E().RunFrames(3);
  EXPECT_EQ(Shown("Canvas/Showcase/Stage"), "Hospital");
  int errors = 0;
  for (const auto& line : log.Lines()) errors += line.level == platform::LogLevel::Error;
  EXPECT_EQ(errors, 1) << "reported once, not every frame";
}

// The granny hops; with reduced motion asked for she stands still.
TEST_F(HomeScreenTest, TheGrannyHopsUnlessReducedMotionIsAsked) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduced motion" : "motion");
    store_.SetInt("ReduceMotion", reduce ? 1 : 0);
    OpenMenu();
    auto* ui = E().Find("Canvas/Showcase/Granny")->GetComponent<platform::UiElement>();
    float highest = ui->offset.y, lowest = ui->offset.y;
    for (int i = 0; i < 60; ++i) {
      E().Frame();
      highest = std::max(highest, ui->offset.y);
      lowest = std::min(lowest, ui->offset.y);
    }
    if (reduce)
      EXPECT_EQ(highest, lowest);
    else
      EXPECT_GT(highest - lowest, 20.0f);
  }
}

}  // namespace
}  // namespace run_test
