// Every screen of the game, as a player sees it: each scene loads, draws, and its panels
// switch as they should. The pictures land in the build folder (screens/*.png) for a
// person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "ads/pre_game_bonuses.h"
#include "boosters/coin_bonus.h"
#include "core/game_ui.h"
#include "core/player_controll.h"
#include "meta/climb_mode.h"
#include "meta/menu_control.h"
#include "meta/slider_controller.h"
#include "platform/ads/house_ads.h"
#include "platform/engine.h"
#include "platform/render/display.h"
#include "platform/render/system.h"
#include "platform/store/memory_store.h"
#include "platform/ui/button.h"
#include "scenes/register.h"
#include "screen_support.h"

namespace scenes {
namespace {
using namespace platform;

class ScreensTest : public ScreenFixture<> {
 protected:
  void SetUp() override {
    OpenDisplay("screens", /*windowAllowed=*/true);
    PlayerControll::isResurrect = false;
  }
};

TEST_F(ScreensTest, MenusLoadAndDraw) {
  for (const char* scene : {"MainMenu", "Settings", "PreGameBonuses", "DailyClimb"}) {
    ASSERT_TRUE(engine_.LoadSceneNow(scene)) << scene;
    engine_.RunFrames(10);
    Shoot(scene);
  }
  ClimbMode::Current() = ClimbMode{};  // the daily screen made the day's climb current
}

TEST_F(ScreensTest, GamePausesOnEscapeAndShowsTheDeathMenu) {
  ASSERT_TRUE(engine_.LoadSceneNow("Game"));
  engine_.RunFrames(90);
  Shoot("Game");
  GameUi* ui = engine_.FindComponent<GameUi>();
  ASSERT_NE(ui, nullptr);

  Press(Key::Escape);
  EXPECT_TRUE(ui->Paused());
  EXPECT_EQ(engine_.GetTime().timeScale, 0.0f);
  Shoot("Pause");
  Press(Key::Escape);
  EXPECT_FALSE(ui->Paused());
  EXPECT_EQ(engine_.GetTime().timeScale, 1.0f);

  // Losing the window's focus pauses a run in play.
  ui->OnFocusLost();
  engine_.RunFrames(1);
  EXPECT_TRUE(ui->Paused());
  Press(Key::Escape);
  EXPECT_FALSE(ui->Paused());

  PlayerControll* player = engine_.FindComponent<PlayerControll>();
  ASSERT_NE(player, nullptr);
  PlayerControll::maxScore = std::max(PlayerControll::maxScore, 57.9f);
  player->IsDead(true);
  engine_.RunFrames(5);
  EXPECT_TRUE(ui->playerDeadMenu->ActiveSelf());
  EXPECT_TRUE(ui->congratulatoryWrap->ActiveSelf()) << "a first score is a new best";
  EXPECT_FALSE(ui->gameMenu->ActiveSelf());
  Shoot("Death");
  // The death menu stays up when the focus goes.
  ui->OnMinimized();
  engine_.RunFrames(1);
  EXPECT_FALSE(ui->Paused());
}

// The death summary with both pre-game bonuses in force: the score, and both bonuses on a
// line of their own in player's words.
TEST_F(ScreensTest, DeathSummaryWithBonusesFitsThePanel) {
  ASSERT_TRUE(engine_.LoadSceneNow("Game"));
  engine_.RunFrames(30);
  PlayerControll* player = engine_.FindComponent<PlayerControll>();
  ASSERT_NE(player, nullptr);
  PreGameBonuses::moneyPercentsBonus = 20;
  PreGameBonuses::scorePercentsBonus = 10;
  CoinBonus::pickUpedPerSession = 7;
  PlayerControll::maxScore = 115.7f;
  player->IsDead(true);
  engine_.RunFrames(3);
  GameUi* ui = engine_.FindComponent<GameUi>();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->scoreResultText->Text(), "127");
  EXPECT_EQ(ui->bonusResultText->Text(), "Bonus +2 coins, +12 score");
  Shoot("DeathWithBonuses");
  PreGameBonuses::moneyPercentsBonus = 0;
  PreGameBonuses::scorePercentsBonus = 0;
}

// Where quitting cannot work (a browser tab) the home screen offers no Quit.
TEST_F(ScreensTest, HomeScreenHasQuitOnlyWhereItWorks) {
  for (const bool supported : {true, false}) {
    SCOPED_TRACE(supported ? "quit supported" : "no quit");
    SetQuitSupported(supported);
    ASSERT_TRUE(engine_.LoadSceneNow("MainMenu"));
    engine_.RunFrames(2);
    SceneObject* quit = engine_.Find("Canvas/QuitButton");
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->ActiveInHierarchy(), supported);
  }
  SetQuitSupported(true);
}

// The shop: each panel, each card state, the low-money, coin and quit panels.
TEST_F(ScreensTest, ShopPanelsAndCardStates) {
  store_.SetInt("Silver", 75);
  store_.SetInt("OPENED_PLAYER_PREFIXMilitary", 1);
  store_.SetInt("OPENED_PLAYER_PREFIXHeaven", 1);
  ASSERT_TRUE(engine_.LoadSceneNow("MainMenu"));
  engine_.RunFrames(3);
  Shoot("Home");
  auto* menu = engine_.FindComponent<MenuControl>();
  ASSERT_NE(menu, nullptr);
  auto slider = [&](const char* panel) {
    return engine_.Find(std::string("Canvas/") + panel + "/Panel/Card")
        ->GetComponent<SliderController>();
  };
  auto show = [&](const char* panel, const char* card) {
    SliderController* s = slider(panel);
    for (size_t i = 0; i < s->sliderItems.size() && s->sliderItems[s->activeIndex]->Name() != card;
         ++i)
      s->ShowNext();
    engine_.RunFrames(2);
  };

  menu->OpenLeftPanel();
  engine_.RunFrames(30);
  Shoot("ShopGranniesSelected");
  show("CharactersPanel", "Military");
  Shoot("ShopGranniesSelect");
  for (const char* id : {"Default", "GrannyFairy", "GrannyHalloween", "GrandmaDamn", "GrannySky"}) {
    show("CharactersPanel", id);
    Shoot(std::string("ShopGranniesBuy_") + id);
  }
  menu->OpenLeftPanel();
  menu->OpenRightPanel();
  engine_.RunFrames(30);
  Shoot("ShopLevelsSelected");
  show("ThemesPanel", "Heaven");
  Shoot("ShopLevelsSelect");
  for (const char* id : {"Game", "GameMilitary", "Halloween", "Hell", "Sky"}) {
    show("ThemesPanel", id);
    Shoot(std::string("ShopLevelsBuy_") + id);
  }
  engine_.Find("Canvas/ThemesPanel/Panel/Controls/BuyButton")
      ->GetComponent<Button>()
      ->Click();  // the sky costs 320
  engine_.RunFrames(3);
  Shoot("ShopLowMoney");
  engine_.Find("Canvas/LowMoneyPanel")->SetActive(false);
  menu->OpenRightPanel();
  menu->OpenCoinPanel();
  engine_.RunFrames(30);
  Shoot("ShopCoinPanel");
  menu->OpenCoinPanel();
  menu->OpenBottomPanel();
  engine_.RunFrames(30);
  Shoot("QuitPanel");
}

// Each granny in a run, a second in.
TEST_F(ScreensTest, EachGrannyClimbs) {
  for (int id = 0; id < 7; ++id) {
    store_.SetInt(std::string("OPENED_PLAYER_PREFIX") + std::string(NameOf(PlayerTypeId(id))), 1);
    store_.SetInt("ActivePlayerTypeId", id);
    ASSERT_TRUE(engine_.LoadSceneNow("Game"));
    engine_.RunFrames(70);
    // A new window may report a focus change at first, which pauses the run.
    if (GameUi* ui = engine_.FindComponent<GameUi>(); ui && ui->Paused()) {
      ui->ContinueGame();
      engine_.RunFrames(30);
    }
    PlayerControll* player = engine_.FindComponent<PlayerControll>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->playerId, PlayerTypeId(id));
    Shoot(std::string("Granny_") + std::string(NameOf(PlayerTypeId(id))));
  }
}

}  // namespace
}  // namespace scenes
