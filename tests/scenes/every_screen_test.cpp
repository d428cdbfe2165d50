// Every screen of the game at the phone and tablet sizes it is tried on (and a landscape
// window): each one loads, draws a real picture and keeps its text on the screen. The
// pictures land in the build folder (screens/every/<size>/*.png) for a person to look at;
// NC_SCREENS_WINDOW=1 (under Xvfb) takes them in a real window instead.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/game_ui.h"
#include "core/player_controll.h"
#include "meta/climb_mode.h"
#include "meta/menu_control.h"
#include "meta/slider_controller.h"
#include "platform/ads/house_ads.h"
#include "platform/engine.h"
#include "platform/render/display.h"
#include "platform/render/screen.h"
#include "platform/store/memory_store.h"
#include "scenes/register.h"
#include "screen_support.h"

namespace scenes {
namespace {
using namespace platform;

constexpr ScreenSize kSizes[] = {{1080, 2400}, {720, 1600}, {1170, 2532},
                                 {1440, 3200}, {1536, 2048}, {960, 540}};

class EveryScreenTest : public ScreenFixture<::testing::TestWithParam<ScreenSize>> {
 protected:
  void SetUp() override {
    OpenDisplay(std::filesystem::path("screens") / "every" /
                    (std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h)),
                /*windowAllowed=*/true, GetParam());
    PlayerControll::isResurrect = false;
    store_.SetInt("Silver", 180);
  }
  void Shoot(const std::string& name) {
    const Image img = ScreenFixture::Shoot(name);
    EXPECT_EQ(img.width, GetParam().w) << name;
  }
  void Open(const char* scene, int frames) {
    ASSERT_TRUE(engine_.LoadSceneNow(scene)) << scene;
    engine_.RunFrames(frames);
  }
  // The card of `panel`'s slider brought to `card`.
  void ShowCard(const char* panel, const char* card) {
    auto* s = engine_.Find(std::string("Canvas/") + panel + "/Panel/Card")
                  ->GetComponent<SliderController>();
    ASSERT_NE(s, nullptr);
    for (size_t i = 0; i < s->sliderItems.size() && s->sliderItems[s->activeIndex]->Name() != card;
         ++i)
      s->ShowNext();
    engine_.RunFrames(40);
  }
};

TEST_P(EveryScreenTest, EachScreenDraws) {
  Open("MainMenu", 40);
  Shoot("01-home");
  auto* menu = engine_.FindComponent<MenuControl>();
  ASSERT_NE(menu, nullptr);
  menu->OpenLeftPanel();
  engine_.RunFrames(40);
  ShowCard("CharactersPanel", "GrannyFairy");
  Shoot("02-shop-grannies");
  menu->OpenLeftPanel();
  menu->OpenRightPanel();
  engine_.RunFrames(40);
  ShowCard("ThemesPanel", "Heaven");
  Shoot("03-shop-levels");

  Open("Settings", 10);
  Shoot("04-settings");

  Open("PreGameBonuses", 12);
  Shoot("05-bonus-drawing");
  engine_.RunFrames(300);
  Shoot("06-bonus-drawn");

  Open("Game", 90);
  if (GameUi* ui = engine_.FindComponent<GameUi>(); ui && ui->Paused()) {
    ui->ContinueGame();
    engine_.RunFrames(30);
  }
  Shoot("07-game");
  Press(Key::Escape);
  Shoot("08-pause");
  Press(Key::Escape);
  PlayerControll* player = engine_.FindComponent<PlayerControll>();
  ASSERT_NE(player, nullptr);
  player->IsDead(true);
  engine_.RunFrames(5);
  Shoot("09-death");

  Open("DailyClimb", 10);
  Shoot("10-daily");
  ClimbMode::Current() = ClimbMode{};
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryScreenTest, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                           return std::to_string(info.param.w) + "x" +
                                  std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace scenes
