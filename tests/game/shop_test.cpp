// The shop on the home screen as a player uses it: the cards' three states, buying with
// enough and too few coins, the sliders' wrap-around, the catalogue's prices, the menu's
// panels, and a granny bought and chosen with pointer taps who then climbs the next run.
// Small sliders built from inline templates cover what the shipped scene cannot show
// (a single card, a price of 0, a catalogue listing an id twice, a negative price).

#include <gtest/gtest.h>

#include <string>

#include "boosters/bank.h"
#include "core/show_active_player.h"
#include "meta/ad_result.h"
#include "meta/buy_or_select_image.h"
#include "meta/menu_control.h"
#include "meta/shop_managers.h"
#include "meta/slider_controller.h"
#include "platform/render/system.h"
#include "platform/ui/animator.h"
#include "platform/ui/ui_element.h"
#include "run_support.h"
#include "scenes/autopilot.h"
#include "scenes/run_monitor.h"

namespace run_test {
namespace {

// Both paths name the inner panel that holds the slider and its controls. The sliding itself
// happens on the parent object, so tests that check an offset look up "Canvas/CharactersPanel" or
// "Canvas/ThemesPanel" instead.
constexpr const char* kCharacters = "Canvas/CharactersPanel/Panel";
constexpr const char* kThemes = "Canvas/ThemesPanel/Panel";

class ShopTest : public RunFixture {
 protected:
  // Tests that need coins, bought items or an item in use write them to the store before calling
  // this, so the menu starts from those settings. A failed assertion in here returns from this
  // helper alone, not from the calling test.
  void OpenMenu() {
    ASSERT_TRUE(E().LoadSceneNow("MainMenu"));
    E().RunFrames(2);  // the sliders start in the first frame
  }
  static std::string P(const char* panel, const std::string& rest) {
    return std::string(panel) + "/" + rest;
  }
  // Gives null both when the panel has no "Card" object and when that object carries no slider,
  // which lets callers make one check.
  SliderController* Slider(const char* panel) const {
    platform::SceneObject* o = engine_->Find(P(panel, "Card"));
    return o ? o->GetComponent<SliderController>() : nullptr;
  }
  // The card the slider shows.
  BuyOrSelectCard* Shown(const char* panel) const {
    SliderController* s = Slider(panel);
    if (!s || s->activeIndex < 0) return nullptr;
    return dynamic_cast<BuyOrSelectCard*>(s->iSliderItems[s->activeIndex].Get());
  }
  // An absent slider or a negative index gives an empty name, so a comparison with a card's name
  // fails normally instead of indexing the list with -1.
  std::string ShownName(const char* panel) const {
    SliderController* s = Slider(panel);
    return s && s->activeIndex >= 0 ? s->sliderItems[s->activeIndex]->Name() : "";
  }
  // Steps the slider forward until it shows the card of `name`.
  void ShowCard(const char* panel, const std::string& name) {
    SliderController* s = Slider(panel);
    ASSERT_NE(s, nullptr);
    // The bound allows one step more than there are cards, 8 for a list of 7, which is a full
    // circle. A misspelt name therefore ends in the assertion below rather than in an endless
    // loop.
    for (size_t i = 0; i <= s->sliderItems.size() && ShownName(panel) != name; ++i) s->ShowNext();
    ASSERT_EQ(ShownName(panel), name);
  }
  // What the shared controls show: "buy <price>", "select" or "selected".
  std::string State(const char* panel) {
    // The three flags are read from the controls that all cards of a panel share, so the answer
    // describes the card on show and no other.
    const bool buy = ActiveAt(P(panel, "Controls/BuyButton"));
    const bool select = ActiveAt(P(panel, "Controls/SelectButton"));
    const bool selected = ActiveAt(P(panel, "Controls/Selected"));
    // The bools add up as integers: a sum of 0 means no control is visible and 2 or 3 means they
    // overlap. Either way the returned text matches no expected state, so the comparison in the
    // test fails and prints the reason.
    if (buy + select + selected != 1) return "controls in no single state";
    // The price comes from the text on the button, not from the card's field, so a card that fails
    // to refresh the shared label is noticed.
    if (buy) return "buy " + TextAt(P(panel, "Controls/BuyButton/PriceTag/Price"));
    return select ? "select" : "selected";
  }

  // Lets a panel slide finish (0.3 s).
  void Settle() { E().RunFrames(30); }

  // Writes the stored value behind the bank's Silver balance directly, so setting up a test does
  // not depend on the bank's own way of adding coins.
  void SetCoins(int32_t coins) { store_.SetInt("Silver", coins); }
};

// --- the cards' states -----------------------------------------------------------------

struct StateCase {
  // Becomes the last part of the test's name, where GoogleTest accepts letters, digits and
  // underscores but no spaces.
  const char* name;
  const char* panel;
  const char* card;
  const char* boughtKey;  // stored as bought first ("" for none)
  const char* activeKey;  // "ActivePlayerTypeId" or "ActiveSceneTypeId" ("" keeps it)
  // Stored under activeKey when there is one; in the rows without a key this number is ignored.
  int32_t activeValue;
  // Compared with the whole text that State returns, so for an unbought item it includes the
  // price.
  const char* expected;
  const char* label;
};
// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. Without it
// the parameter would be printed as raw bytes.
void PrintTo(const StateCase& c, std::ostream* os) {
  *os << c.name;
}
// Takes the scene helpers from ShopTest and its row from the parameter interface, so one test body
// serves grannies and themes.
class CardStateTest : public ShopTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(CardStateTest, ShowsTheSharedControlsOfItsState) {
  const StateCase& c = GetParam();
  // Testing the first character tells an empty key from a real one. Both writes have to come
  // before OpenMenu, because the cards are judged by the settings the menu starts with.
  if (*c.boughtKey) store_.SetInt(c.boughtKey, 1);
  if (*c.activeKey) store_.SetInt(c.activeKey, c.activeValue);
  OpenMenu();
  // The controls are shared, so the card must be on show before its state can be read from them.
  ShowCard(c.panel, c.card);
  EXPECT_EQ(State(c.panel), c.expected);
  EXPECT_EQ(TextAt(P(c.panel, "Name")), c.label);
  // The lock rides on the buy button: shown exactly while the item is not bought.
  EXPECT_EQ(ActiveAt(P(c.panel, "Controls/BuyButton/Lock")),
            std::string(c.expected).starts_with("buy"));
}

INSTANTIATE_TEST_SUITE_P(
    States, CardStateTest,
    ::testing::Values(
        StateCase{"FairyNotBoughtSellsAtItsCataloguePrice", kCharacters, "GrannyFairy", "", "", 0,
                  "buy 100", "Fay"},
        StateCase{"FairyBoughtCanBeSelected", kCharacters, "GrannyFairy",
                  "OPENED_PLAYER_PREFIXGrannyFairy", "", 0, "select", "Fay"},
        StateCase{"FairyInUseIsSelected", kCharacters, "GrannyFairy",
                  "OPENED_PLAYER_PREFIXGrannyFairy", "ActivePlayerTypeId", 2, "selected", "Fay"},
        StateCase{"NurseOnAFreshInstallIsSelected", kCharacters, "GrannyNurse", "", "", 0,
                  "selected", "Nova"},
        StateCase{"NurseNotInUseCanBeSelectedWithoutAKey", kCharacters, "GrannyNurse",
                  "OPENED_PLAYER_PREFIXDefault", "ActivePlayerTypeId", 0, "select", "Nova"},
        StateCase{"HellNotBought", kThemes, "Hell", "", "", 0, "buy 220", "Underworld"},
        StateCase{"HellBought", kThemes, "Hell", "OPENED_PLAYER_PREFIXHell", "", 0, "select",
                  "Underworld"},
        StateCase{"HellInUse", kThemes, "Hell", "OPENED_PLAYER_PREFIXHell", "ActiveSceneTypeId", 3,
                  "selected", "Underworld"},
        StateCase{"HospitalOnAFreshInstall", kThemes, "Hospital", "", "", 0, "selected",
                  "Hospital"}),
    [](const auto& info) { return std::string(info.param.name); });

// ShowCard is deliberately absent here: the names are read straight after the menu opens, so they
// show where each slider started. Neither item is the fresh install's default, so a slider that
// ignored the stored choice would fail.
TEST_F(ShopTest, EachSliderOpensOnTheItemInUse) {
  store_.SetInt("OPENED_PLAYER_PREFIXGrannySky", 1);
  store_.SetInt("ActivePlayerTypeId", static_cast<int32_t>(PlayerTypeId::GrannySky));
  store_.SetInt("OPENED_PLAYER_PREFIXHalloween", 1);
  store_.SetInt("ActiveSceneTypeId", static_cast<int32_t>(SceneName::Halloween));
  OpenMenu();
  EXPECT_EQ(ShownName(kCharacters), "GrannySky");
  EXPECT_EQ(State(kCharacters), "selected");
  EXPECT_EQ(ShownName(kThemes), "Halloween");
  EXPECT_EQ(State(kThemes), "selected");
}

// --- buying ------------------------------------------------------------------------------

struct BuyCase {
  const char* name;
  int32_t coins;
  // The expected outcome; every check in the test derives its expected value from this flag.
  bool bought;
};
void PrintTo(const BuyCase& c, std::ostream* os) {
  *os << c.name;
}
// Runs the same purchase at several balances, so the accepted and the refused buy go through
// identical steps.
class BuyTest : public ShopTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyTest, TheExactPriceBuysAndSelectsOneCoinLessOpensTheLowMoneyPanel) {
  const BuyCase& c = GetParam();
  SetCoins(c.coins);
  OpenMenu();
  // Listening starts once the menu is open, so anything announced while it loads stays out of the
  // counts below.
  counter_.Listen(Radio::Radio::OnOpenNeedMoneyPopup);
  otherCounter_.Listen(Radio::Radio::OnSelectedNewSceneType);
  money_.Listen();
  ShowCard(kThemes, "Heaven");  // 120 coins
  ASSERT_EQ(State(kThemes), "buy 120");
  // The click goes to the button directly rather than through the pointer, so the themes panel
  // does not have to be slid into view first.
  ButtonAt(P(kThemes, "Controls/BuyButton"))->Click();
  E().Frame();

  EXPECT_EQ(ShopLvlManager::IsOpened(SceneName::Heaven), c.bought);
  // A refused buy must leave the fresh install's hospital in use, while a successful one also
  // selects the theme without a second click.
  EXPECT_EQ(ShopLvlManager::GetActiveLvlTypeId(),
            c.bought ? SceneName::Heaven : SceneName::Hospital);
  // With 120 coins the balance ends at 0 and with 500 at 380; the refused buy keeps all 119.
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), c.bought ? c.coins - 120 : c.coins);
  EXPECT_EQ(State(kThemes), c.bought ? "selected" : "buy 120");
  EXPECT_EQ(counter_.count, c.bought ? 0 : 1);
  EXPECT_EQ(ActiveAt("Canvas/LowMoneyPanel"), !c.bought);
  // The buy's select announces the theme once; a refused buy announces nothing.
  EXPECT_EQ(otherCounter_.count, c.bought ? 1 : 0);
  // Comparing the whole list checks the number of announcements as well as the value: 500 coins
  // must give exactly one entry, 380, and a refused buy an empty list.
  EXPECT_EQ(money_.balances,
            c.bought ? std::vector<int32_t>{c.coins - 120} : std::vector<int32_t>{});
}

// 120 and 119 stand on either side of the price, so a check that used "more than" instead of "at
// least" would fail the first row.
INSTANTIATE_TEST_SUITE_P(Balances, BuyTest,
                         ::testing::Values(BuyCase{"ExactPriceLeavesZero", 120, true},
                                           BuyCase{"OneCoinShort", 119, false},
                                           BuyCase{"Plenty", 500, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A purchase is one change of the store. Stepping a kill through every write the store
// makes for it, the store keeps the coins and no item, or the coins less the price with
// the item bought and chosen: never the price paid without the item.
struct PurchaseCase {
  const char* name;
  const char* panel;
  const char* card;
  int32_t price;
  const char* boughtKey;
  const char* activeKey;
  int32_t id;
};
void PrintTo(const PurchaseCase& c, std::ostream* os) {
  *os << c.name;
}
class PurchaseTest : public ShopTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(PurchaseTest, AKillAfterAnyOfItsWritesKeepsTheCoinsOrTheItemNeverNeither) {
  const PurchaseCase& c = GetParam();
  constexpr int32_t kCoins = 2020;
  SetCoins(kCoins);
  OpenMenu();
  ShowCard(c.panel, c.card);
  ASSERT_EQ(State(c.panel), "buy " + std::to_string(c.price));
  const size_t before = store_.Kept().size();
  ButtonAt(P(c.panel, "Controls/BuyButton"))->Click();
  ASSERT_EQ(State(c.panel), "selected");
  ASSERT_GT(store_.Kept().size(), before) << "the purchase wrote nothing";
  for (size_t i = before; i < store_.Kept().size(); ++i) {
    const platform::MemoryStore& kept = store_.Kept()[i];
    const int32_t coins = kept.GetInt("Silver");
    const bool bought = kept.GetInt(c.boughtKey) == 1;
    const bool chosen = kept.GetInt(c.activeKey) == c.id;
    EXPECT_TRUE((coins == kCoins && !bought && !chosen) ||
                (coins == kCoins - c.price && bought && chosen))
        << "killed after write " << i - before + 1 << " of " << store_.Kept().size() - before
        << ": " << coins << " coins, bought " << bought << ", chosen " << chosen;
  }
  EXPECT_EQ(store_.Kept().back().GetInt("Silver"), kCoins - c.price);
}

INSTANTIATE_TEST_SUITE_P(
    Items, PurchaseTest,
    ::testing::Values(PurchaseCase{"ClassicGranny", kCharacters, "Default", 30,
                                   "OPENED_PLAYER_PREFIXDefault", "ActivePlayerTypeId", 0},
                      PurchaseCase{"MilitaryGranny", kCharacters, "Military", 60,
                                   "OPENED_PLAYER_PREFIXMilitary", "ActivePlayerTypeId", 1},
                      PurchaseCase{"MeadowTheme", kThemes, "Game", 40, "OPENED_PLAYER_PREFIXGame",
                                   "ActiveSceneTypeId", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopTest, SelectingABoughtGrannyLogsAndStoresIt) {
  store_.SetInt("OPENED_PLAYER_PREFIXMilitary", 1);
  OpenMenu();
  ShowCard(kCharacters, "Military");
  ASSERT_EQ(State(kCharacters), "select");
  // The capture starts after the menu has opened and the card is on show, so the line found below
  // comes from the click.
  platform::LogCapture log;
  ButtonAt(P(kCharacters, "Controls/SelectButton"))->Click();
  EXPECT_EQ(ShopPlayerManager::GetActivePlayerTypeId(), PlayerTypeId::Military);
  EXPECT_EQ(State(kCharacters), "selected");
  bool logged = false;
  // The text must match as a whole, but other lines may be logged beside it, so the loop looks for
  // one match rather than checking the count.
  for (const auto& l : log.Lines()) logged |= l.text == "Select Military";
  EXPECT_TRUE(logged);
  // The card shown before is shown again in the select state.
  ShowCard(kCharacters, "GrannyNurse");
  // The nurse was in use when the menu opened. Seeing her as "select" shows that her card follows
  // the new choice without the menu being loaded again.
  EXPECT_EQ(State(kCharacters), "select");
}

// --- sliders -----------------------------------------------------------------------------

TEST_F(ShopTest, TheArrowsWrapAroundAtBothEnds) {
  OpenMenu();
  SliderController* s = Slider(kCharacters);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->sliderItems.size(), 7u);
  ASSERT_EQ(s->activeIndex, 0);       // the nurse, first in the list
  TapAt(P(kCharacters, "PrevButton"));  // the panel is still out of view: the tap misses
  EXPECT_EQ(s->activeIndex, 0);

  TapAt("Canvas/GranniesButton");
  Settle();
  TapAt(P(kCharacters, "PrevButton"));
  EXPECT_EQ(s->activeIndex, 6);
  EXPECT_EQ(ShownName(kCharacters), "GrannySky");
  TapAt(P(kCharacters, "NextButton"));
  EXPECT_EQ(s->activeIndex, 0);
  for (int i = 0; i < 7; ++i) s->ShowNext();
  EXPECT_EQ(s->activeIndex, 0);
  // Exactly one card is shown at any time.
  int shown = 0;
  for (const auto& h : s->sliderItems) shown += h->ActiveSelf();
  EXPECT_EQ(shown, 1);
}

// --- the menu's panels -------------------------------------------------------------------

TEST_F(ShopTest, PanelsSlideInAndBackOut) {
  OpenMenu();
  auto offsetOf = [&](const char* path) {
    return engine_->Find(path)->GetComponent<platform::UiElement>()->offset;
  };
  EXPECT_EQ(offsetOf("Canvas/CharactersPanel").x, -800.0f);
  TapAt("Canvas/GranniesButton");
  Settle();
  EXPECT_EQ(offsetOf("Canvas/CharactersPanel").x, 0.0f);
  TapAt(P(kCharacters, "CloseButton"));
  Settle();
  EXPECT_EQ(offsetOf("Canvas/CharactersPanel").x, -800.0f);

  TapAt("Canvas/LevelsButton");
  Settle();
  EXPECT_EQ(offsetOf("Canvas/ThemesPanel").x, 0.0f);
  TapAt("Canvas/QuitButton");  // covered by the open panel: nothing happens
  Settle();
  EXPECT_EQ(offsetOf("Canvas/QuitPanel").y, -1300.0f);
  TapAt(P(kThemes, "CloseButton"));
  Settle();

  TapAt("Canvas/QuitButton");
  Settle();
  EXPECT_EQ(offsetOf("Canvas/QuitPanel").y, 0.0f);
  platform::ClearQuitRequest();
  TapAt("Canvas/QuitPanel/Panel/QuitButton");
  EXPECT_TRUE(platform::QuitRequested());
  platform::ClearQuitRequest();
}

TEST_F(ShopTest, EachPanelButtonFlipsItsOwnParameterAndASecondPressRestoresIt) {
  OpenMenu();
  auto* menu = E().FindComponent<MenuControl>();
  auto* anim = engine_->Find("Canvas")->GetComponent<platform::Animator>();
  ASSERT_TRUE(menu && anim);
  // Pairs a menu method with the animator parameter it should flip. The methods are called
  // directly, so no panel has to be in view or uncovered.
  struct Op {
    void (MenuControl::*press)();
    const char* parameter;
  };
  for (const Op& op :
       {Op{&MenuControl::OpenLeftPanel, "OpenLeft"}, Op{&MenuControl::OpenRightPanel, "OpenRight"},
        Op{&MenuControl::OpenBottomPanel, "OpenBot"},
        Op{&MenuControl::OpenCoinPanel, "OpenCoin"}}) {
    (menu->*op.press)();
    // Read right after the call with no frame in between: the parameter itself must change at
    // once, whatever the animation does later. The second press puts it back, so the next row
    // starts with this panel closed.
    EXPECT_TRUE(anim->GetBool(op.parameter)) << op.parameter;
    (menu->*op.press)();
    EXPECT_FALSE(anim->GetBool(op.parameter)) << op.parameter;
  }
}

TEST_F(ShopTest, TheLowMoneyPanelLeadsToTheCoinPanelAndCloses) {
  OpenMenu();
  TapAt("Canvas/LevelsButton");
  Settle();
  ShowCard(kThemes, "Sky");
  TapAt(P(kThemes, "Controls/BuyButton"));
  ASSERT_TRUE(ActiveAt("Canvas/LowMoneyPanel"));
  TapAt("Canvas/LowMoneyPanel/Panel/GetCoinsButton");
  Settle();
  EXPECT_FALSE(ActiveAt("Canvas/LowMoneyPanel"));
  EXPECT_EQ(engine_->Find("Canvas/CoinPanel")->GetComponent<platform::UiElement>()->offset.y, 0.0f);
  EXPECT_FALSE(ShopLvlManager::IsOpened(SceneName::Sky));
}

// --- the whole way: buy, choose and climb -----------------------------------------------

TEST_F(ShopTest, AGrannyBoughtWithTapsClimbsTheNextRunAndAfterARelaunch) {
  SetCoins(75);
  OpenMenu();
  TapAt("Canvas/GranniesButton");
  Settle();
  while (ShownName(kCharacters) != "Military") {
    TapAt(P(kCharacters, "NextButton"));
    ASSERT_LT(E().GetTime().frameCount, 200u);
  }
  TapAt(P(kCharacters, "Controls/BuyButton"));
  EXPECT_EQ(State(kCharacters), "selected");
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), 15);
  TapAt(P(kCharacters, "CloseButton"));
  Settle();
  TapAt("Canvas/PlayButton");
  E().Frame();
  ASSERT_EQ(E().SceneName(), "Game");
  E().Frame();
  ASSERT_NE(Player(), nullptr);
  EXPECT_EQ(Player()->playerId, PlayerTypeId::Military);
  EXPECT_EQ(Player()->Object().Name(), "Military");

  // A relaunch: a new engine on the same stored settings.
  E().DestroyAllObjects();
  E().RemoveFrameListener(&ticker_);
  engine_.reset();
  engine_ =
      std::make_unique<platform::Engine>(platform::EngineConfig{NC_TEST_ASSETS, 1.0f / 60.0f});
  engine_->AddFrameListener(&ticker_);
  StartGame();
  ASSERT_NE(Player(), nullptr);
  EXPECT_EQ(Player()->playerId, PlayerTypeId::Military);
}

// --- the autopilot in the shop ----------------------------------------------------------

// With 100 coins it buys, through the shop's buttons, the cheapest item first (the
// classic granny, 30), then the cheapest still affordable (the meadow, 40), and plays
// with both; told not to shop, it buys nothing.
TEST_F(ShopTest, TheAutopilotSpendsItsCoinsOnTheCheapestItemsThenPlays) {
  // Both passes share one fixture and one store. That is why each pass rewrites the coins, the
  // bought flags and the active ids instead of relying on a fresh install.
  for (const bool shopping : {true, false}) {
    SCOPED_TRACE(shopping ? "shopping" : "not shopping");
    store_.SetInt("Silver", 100);
    store_.SetInt("OPENED_PLAYER_PREFIXDefault", 0);
    store_.SetInt("OPENED_PLAYER_PREFIXGame", 0);
    // Puts the nurse in use and, with the next line, the hospital: the pair that the pass without
    // shopping expects to find unchanged in the run.
    store_.SetInt("ActivePlayerTypeId", 5);
    store_.SetInt("ActiveSceneTypeId", 6);
    UseAds(platform::AdsMode::Unsupported);  // no coins-for-an-ad detour
    OpenMenu();
    scenes::Autopilot autopilot(E());
    autopilot.SetShopping(shopping);
    scenes::RunMonitor monitor(E(), kSeed);
    // The limit is 1200 frames, or 20 seconds at 60 frames a second; an autopilot stuck in the
    // menu fails here.
    ASSERT_TRUE(RunUntil([&] { return E().SceneName() == "Game"; }, 60 * 20));
    E().Frame();
    // The run's summary names the granny and the theme in play.
    const scenes::RunSummary run = monitor.Current();
    const std::string who = shopping ? "Default" : "GrannyNurse";
    const std::string where = shopping ? "Game" : "Hospital";
    // The spaces around the searched text matter. Without the last one, "theme=Game" would also
    // match "theme=GameMilitary"; the closing quotation mark does the same job in the JSON check.
    EXPECT_NE(scenes::FormatRunSummary(run).find(" player=" + who + " theme=" + where + " "),
              std::string::npos)
        << scenes::FormatRunSummary(run);
    EXPECT_NE(scenes::RunSummaryJson(run).find("\"player\": \"" + who + "\", \"theme\": \"" +
                                               where + "\""),
              std::string::npos)
        << scenes::RunSummaryJson(run);
    EXPECT_EQ(ShopPlayerManager::IsOpened(PlayerTypeId::Default), shopping);
    EXPECT_EQ(ShopLvlManager::IsOpened(SceneName::Game), shopping);
    EXPECT_FALSE(ShopPlayerManager::IsOpened(PlayerTypeId::Military));
    // 100 - 30 - 40 leaves 30, which is too little for the military granny at 60. Without shopping
    // all 100 stay.
    EXPECT_EQ(Bank::GetCurrency(Currency::Silver), shopping ? 30 : 100);
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->playerId, shopping ? PlayerTypeId::Default : PlayerTypeId::GrannyNurse);
    // Clears the scene before the next pass opens the menu again on the same engine.
    E().DestroyAllObjects();
  }
}

// --- small sliders and catalogues --------------------------------------------------------

class ShopRigTest : public ShopTest {
 protected:
  // A slider with the controls and one character card per id, and a catalogue.
  platform::SceneObject* Rig(const std::vector<std::string>& ids, const std::string& catalogue,
                             int32_t cardPrice = 50) {
    // One loop builds two lists that must agree: the card objects and the paths by which the
    // slider refers to them. Card 0 is named "C0" and listed as "Shop/Cards/C0". A comma goes
    // before each entry except the first, so the joined JSON stays valid.
    std::string cards, items;
    for (size_t i = 0; i < ids.size(); ++i) {
      const std::string n = "C" + std::to_string(i);
      cards += std::string(i ? "," : "") + R"({"name": ")" + n +
               R"(", "components": [{"type": "BuyOrSelectPlayeImage", "typeId": ")" + ids[i] +
               R"(", "price": )" + std::to_string(cardPrice) + "}]}";
      items += std::string(i ? "," : "") + "\"Shop/Cards/" + n + "\"";
    }
    // The components refer to each other by full path, so the root must keep the name "Shop" and
    // the children theirs. The catalogue text is inserted as it is between the array's brackets,
    // so callers pass bare entries separated by commas.
    const std::string text = R"({"object": {"name": "Shop", "components": [
        {"type": "AdResult", "allPlayers": [)" +
                             catalogue + R"(]}], "children": [
        {"name": "Buy", "components": [{"type": "Button"}], "children": [
          {"name": "Price", "components": [{"type": "UiText"}]}]},
        {"name": "Select", "components": [{"type": "Button"}]},
        {"name": "Selected"},
        {"name": "Label", "components": [{"type": "UiText"}]},
        {"name": "Controls", "components": [{"type": "BuyOrSelectBtnsWrap", "btnBuy": "Shop/Buy",
          "priceText": "Shop/Buy/Price", "btnSelect": "Shop/Select", "selectedText": "Shop/Selected",
          "visibleLabel": "Shop/Label"}]},
        {"name": "Cards", "components": [{"type": "SliderController", "btnsWrap": "Shop/Controls",
          "sliderItems": [)" +
                             items + R"(]}], "children": [)" + cards + "]}]}}";
    // The counter gives each rig its own template path, such as "test/shop1", so a test can build
    // several without reusing a name.
    const platform::Template* t =
        E().GetContent().AddTemplateFromText("test/shop" + std::to_string(++rigs_), text);
    platform::SceneObject* o = E().Instantiate(*t, {0, 0, 0});
    // The slider starts in its first frame; before that it has no card on show.
    E().Frame();
    return o;
  }
  // The number is the position in the ids given to Rig, which keeps two cards of the same id
  // apart.
  static BuyOrSelectPlayeImage* Card(platform::SceneObject* rig, int i) {
    return rig->FindChild("Cards/C" + std::to_string(i))->GetComponent<BuyOrSelectPlayeImage>();
  }
  int rigs_ = 0;
};

TEST_F(ShopRigTest, ASingleCardWrapsOntoItself) {
  platform::SceneObject* rig = Rig({"Default"}, "");
  auto* s = rig->FindChild("Cards")->GetComponent<SliderController>();
  ASSERT_EQ(s->activeIndex, 0);  // not in use: the slider opens on its first card
  // With one card the old and the new card are the same object. If the slider hid the old one
  // after showing the new, the card would vanish, so the active flag is checked along with the
  // index.
  s->ShowNext();
  EXPECT_EQ(s->activeIndex, 0);
  s->ShowPrevious();
  EXPECT_EQ(s->activeIndex, 0);
  EXPECT_TRUE(rig->FindChild("Cards/C0")->ActiveSelf());
  // The catalogue lists nothing here, so the card's own price of 50 reaches the shared label.
  EXPECT_EQ(rig->FindChild("Buy/Price")->GetComponent<platform::UiText>()->Text(), "50");
}

TEST_F(ShopRigTest, APriceOfZeroBuysWithoutCoins) {
  platform::SceneObject* rig =
      Rig({"GrannyFairy"}, R"({"id": "GrannyFairy", "price": 0, "go": "Shop/Cards/C0"})");
  // The card starts at 50, so reading 0 shows that a catalogue price of 0 counts as a price and
  // not as a missing value.
  EXPECT_EQ(Card(rig, 0)->price, 0);
  rig->FindChild("Buy")->GetComponent<platform::Button>()->Click();
  EXPECT_TRUE(ShopPlayerManager::IsOpened(PlayerTypeId::GrannyFairy));
  EXPECT_EQ(ShopPlayerManager::GetActivePlayerTypeId(), PlayerTypeId::GrannyFairy);
  // Nothing was stored and nothing was charged, so the balance is still 0 after a successful buy.
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), 0);
  EXPECT_TRUE(rig->FindChild("Selected")->ActiveSelf());
}

TEST_F(ShopRigTest, CataloguePricesGoToTheFirstCardOfTheIdTheLaterEntryWinning) {
  // Both entries name Military; the first entry's object carries the Fairy's card.
  platform::SceneObject* rig = Rig({"GrannyFairy", "Military", "Military"},
                                   R"({"id": "Military", "price": 10, "go": "Shop/Cards/C0"},
                                      {"id": "Military", "price": 70, "go": "Shop/Cards/C1"},
                                      {"id": "Military", "price": 90, "go": "Shop/Cards/C2"})");
  auto* catalogue = rig->GetComponent<AdResult>();
  // The duplicates stay in the list; they have their effect one after another when prices are
  // handed out. The first Military card goes from 50 to 10, then 70, then 90, while the object
  // named in "go" does not decide which card is priced.
  ASSERT_EQ(catalogue->bospis.size(), 3u);
  EXPECT_EQ(Card(rig, 0)->price, 50) << "the Fairy is not listed: her own price stands";
  EXPECT_EQ(Card(rig, 1)->price, 90) << "the first Military card takes the last entry's price";
  EXPECT_EQ(Card(rig, 2)->price, 50) << "only the first card of an id is priced";
}

TEST_F(ShopRigTest, ANegativePriceIsAContentErrorNamingTheFileAndField) {
  // Each row pairs a faulty template with the field path the message must contain. For the
  // catalogue this includes the list index, so the author of a long list can find the entry.
  const struct {
    const char* name;
    const char* text;
    const char* field;
  } cases[] = {
      {"catalogue", R"({"object": {"name": "S", "components": [{"type": "AdResult", "allScenes": [
          {"id": "Hell", "price": -5, "go": "S"}]}]}})",
       "AdResult.allScenes[0].price"},
      {"card", R"({"object": {"name": "S", "components": [
          {"type": "BuyOrSelectLvlImage", "typeId": "Hell", "price": -1}]}})",
       "BuyOrSelectLvlImage.price"},
  };
  for (const auto& c : cases) {
    try {
      // The error is expected while the template is being added, before any object is made from
      // it. Only a ContentError is caught; an exception of another type would leave the loop and
      // fail the test.
      E().GetContent().AddTemplateFromText(std::string("test/bad_price_") + c.name, c.text);
      ADD_FAILURE() << c.name << ": a negative price loaded";
    } catch (const platform::ContentError& e) {
      const std::string m = e.what();
      // The message is checked in three parts, file, field and reason, so its remaining wording
      // can change freely.
      EXPECT_NE(m.find(std::string("test/bad_price_") + c.name), std::string::npos) << m;
      EXPECT_NE(m.find(c.field), std::string::npos) << m;
      EXPECT_NE(m.find("below 0"), std::string::npos) << m;
    }
  }
}

}  // namespace
}  // namespace run_test
