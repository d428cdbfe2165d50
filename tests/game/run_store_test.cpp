// What the game keeps between launches: the defaults of the stored settings and when
// they are written, the shop's bought and active items, the coin account and the money
// display.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "boosters/bank.h"
#include "boosters/update_monney_value.h"
#include "core/score_manager.h"
#include "meta/game_scenes_manager.h"
#include "meta/settings_page.h"
#include "meta/shop_managers.h"
#include "run_support.h"

namespace run_test {
namespace {

using platform::StoredValue;

// Calls the static shop, bank, score and settings functions against the fixture's in-memory store
// and compares what they return with what they leave under each key. The fixture makes its own
// counting store the current one, so a test starts with no keys, and the write counts tell a
// rewrite of the same value from no write. A preset made by a test counts as a write too, so tests
// that preset a value or read a default first compare differences. Parameter tables cover reads,
// purchases and credits, while recorders on the event bus check which changes are announced and
// with what number.
class StoredSettingsTest : public RunFixture {};

// One owner's read on a store that holds `preset` (nothing when empty).
struct KeyCase {
  const char* name;
  const char* key;
  std::optional<StoredValue> preset;
  std::function<double()> read;
  double expected;
  // What the key holds after the read; nullopt: still absent.
  std::optional<StoredValue> after;
  // Writes the first read makes (to any key); a second read makes none.
  int firstReadWrites;
  // Stored as bought (1) before the read, when set.
  const char* bought = nullptr;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of KeyCase;
// failures then show the row's name instead of raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

// Each row gets a new fixture and with it an empty store, so a default written by one row cannot
// satisfy the next.
class StoredKeyTest : public StoredSettingsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(StoredKeyTest, ReadGivesTheDefaultAndWritesItOnlyWhereItShould) {
  const KeyCase& c = GetParam();
  if (c.bought) store_.SetInt(c.bought, 1);
  if (c.preset) {
    if (std::holds_alternative<int32_t>(*c.preset))
      store_.SetInt(c.key, std::get<int32_t>(*c.preset));
    else
      store_.SetFloat(c.key, std::get<float>(*c.preset));
  }
  const int before = store_.TotalWrites();
  EXPECT_DOUBLE_EQ(c.read(), c.expected);
  EXPECT_EQ(store_.TotalWrites() - before, c.firstReadWrites);
  EXPECT_EQ(store_.Value(c.key), c.after);
  // The default is written on the first read only.
  EXPECT_DOUBLE_EQ(c.read(), c.expected);
  EXPECT_EQ(store_.TotalWrites() - before, c.firstReadWrites);
}

// Gives the enum's number, which is also the number stored under the key: 5 is GrannyNurse.
double ActivePlayer() {
  return static_cast<int>(ShopPlayerManager::GetActivePlayerTypeId());
}
// Theme numbers are separate from character numbers: 6 is Hospital here, while the default
// character is 5.
double ActiveTheme() {
  return static_cast<int>(ShopLvlManager::GetActiveLvlTypeId());
}
double Music() {
  return SettingsPage::NeedPlayBGMusic() ? 1 : 0;
}
double Sensitivity() {
  return SettingsPage::GetSensetivityVal();
}
double Coins() {
  return Bank::GetCurrency(Currency::Silver);
}
double Best() {
  return ScoreManager::GetMaxScore();
}
// Asks for a character that is not owned by default, so a true answer could come only from the
// stored key.
double FairyBought() {
  return ShopPlayerManager::IsOpened(PlayerTypeId::GrannyFairy) ? 1 : 0;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, StoredKeyTest,
    ::testing::Values(KeyCase{"ActivePlayerDefaultsToGrannyNurse", "ActivePlayerTypeId",
                              std::nullopt, ActivePlayer, 5, StoredValue{int32_t{5}}, 1},
                      KeyCase{"ActivePlayerStoredIsReturned", "ActivePlayerTypeId",
                              StoredValue{int32_t{6}}, ActivePlayer, 6, StoredValue{int32_t{6}}, 0,
                              "OPENED_PLAYER_PREFIXGrannySky"},
                      // Nothing is played that was not bought.
                      KeyCase{"ActivePlayerNotBoughtFallsBack", "ActivePlayerTypeId",
                              StoredValue{int32_t{6}}, ActivePlayer, 5, StoredValue{int32_t{5}}, 1},
                      // An old or tampered file: a number that names no item is mended to
                      // the default once, never handed on.
                      KeyCase{"ActivePlayerNamingNoCharacterFallsBack", "ActivePlayerTypeId",
                              StoredValue{int32_t{99}}, ActivePlayer, 5, StoredValue{int32_t{5}},
                              1},
                      KeyCase{"ActivePlayerNegativeFallsBack", "ActivePlayerTypeId",
                              StoredValue{int32_t{-1}}, ActivePlayer, 5, StoredValue{int32_t{5}},
                              1},
                      KeyCase{"ActiveThemeNamingNoThemeFallsBack", "ActiveSceneTypeId",
                              StoredValue{int32_t{99}}, ActiveTheme, 6, StoredValue{int32_t{6}}, 1},
                      KeyCase{"ActiveThemeNegativeFallsBack", "ActiveSceneTypeId",
                              StoredValue{int32_t{-1}}, ActiveTheme, 6, StoredValue{int32_t{6}}, 1},
                      KeyCase{"ActiveThemeOfTheBonusSceneFallsBack", "ActiveSceneTypeId",
                              StoredValue{int32_t{4}}, ActiveTheme, 6, StoredValue{int32_t{6}}, 1},
                      KeyCase{"ActiveThemeDefaultsToHospital", "ActiveSceneTypeId", std::nullopt,
                              ActiveTheme, 6, StoredValue{int32_t{6}}, 1},
                      KeyCase{"ActiveThemeStoredIsReturned", "ActiveSceneTypeId",
                              StoredValue{int32_t{3}}, ActiveTheme, 3, StoredValue{int32_t{3}}, 0,
                              "OPENED_PLAYER_PREFIXHell"},
                      KeyCase{"ActiveThemeNotBoughtFallsBack", "ActiveSceneTypeId",
                              StoredValue{int32_t{3}}, ActiveTheme, 6, StoredValue{int32_t{6}}, 1},
                      KeyCase{"MusicDefaultsToOn", "NeedPlayBGMusic", std::nullopt, Music, 1,
                              StoredValue{int32_t{1}}, 1},
                      KeyCase{"MusicStoredOffStaysOff", "NeedPlayBGMusic", StoredValue{int32_t{0}},
                              Music, 0, StoredValue{int32_t{0}}, 0},
                      KeyCase{"MusicOnlyOneMeansOn", "NeedPlayBGMusic", StoredValue{int32_t{2}},
                              Music, 0, StoredValue{int32_t{2}}, 0},
                      KeyCase{"SensitivityDefaultsToHalf", "accelerationSesetivity", std::nullopt,
                              Sensitivity, 0.5, StoredValue{0.5f}, 1},
                      // The middle of the bar is a choice, told from a missing key by
                      // presence.
                      KeyCase{"SensitivityStoredZeroStaysZero", "accelerationSesetivity",
                              StoredValue{0.0f}, Sensitivity, 0, StoredValue{0.0f}, 0},
                      // Values no bar gives read as the default and stay in the file.
                      KeyCase{"SensitivityAboveRangeReadsDefault", "accelerationSesetivity",
                              StoredValue{1e30f}, Sensitivity, 0.5, StoredValue{1e30f}, 0},
                      KeyCase{"SensitivityBelowRangeReadsDefault", "accelerationSesetivity",
                              StoredValue{-0.6f}, Sensitivity, 0.5, StoredValue{-0.6f}, 0},
                      KeyCase{"SensitivityInfiniteReadsDefault", "accelerationSesetivity",
                              StoredValue{-std::numeric_limits<float>::infinity()}, Sensitivity,
                              0.5, StoredValue{-std::numeric_limits<float>::infinity()}, 0},
                      KeyCase{"SensitivityEndsOfTheBarAreKept", "accelerationSesetivity",
                              StoredValue{-0.5f}, Sensitivity, -0.5, StoredValue{-0.5f}, 0},
                      KeyCase{"SensitivityStoredIsReturned", "accelerationSesetivity",
                              StoredValue{-0.3f}, Sensitivity, -0.3f, StoredValue{-0.3f}, 0},
                      KeyCase{"CoinsAbsentReadZeroAndWriteNothing", "Silver", std::nullopt, Coins,
                              0, std::nullopt, 0},
                      KeyCase{"BestScoreAbsentReadsZeroAndWritesNothing", "SCORE_PREFIX",
                              std::nullopt, Best, 0, std::nullopt, 0},
                      KeyCase{"CoinsNegativeReadZeroAndStay", "Silver", StoredValue{int32_t{-50}},
                              Coins, 0, StoredValue{int32_t{-50}}, 0},
                      KeyCase{"BestScoreNegativeReadsZeroAndStays", "SCORE_PREFIX",
                              StoredValue{int32_t{-10}}, Best, 0, StoredValue{int32_t{-10}}, 0},
                      KeyCase{"BoughtKeyAbsentIsNotBought", "OPENED_PLAYER_PREFIXGrannyFairy",
                              std::nullopt, FairyBought, 0, std::nullopt, 0},
                      KeyCase{"BoughtKeyOtherThanOneIsNotBought", "OPENED_PLAYER_PREFIXGrannyFairy",
                              StoredValue{int32_t{2}}, FairyBought, 0, StoredValue{int32_t{2}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoredSettingsTest, FirstThemeReadAnnouncesTheDefaultOnceAfterStoringIt) {
  // A listener that reads the theme again in the handler must find it stored already.
  struct Reader {
    std::vector<int32_t> seen;
    // Reads the raw key instead of asking the shop, because the shop's own fallback would hide a
    // value that had not been stored yet.
    void On() { seen.push_back(platform::Store::Current().GetInt("ActiveSceneTypeId")); }
  } reader;
  Radio::Radio::OnSelectedNewSceneType.Add(&reader, &Reader::On);
  EXPECT_EQ(ShopLvlManager::GetActiveLvlTypeId(), SceneName::Hospital);
  EXPECT_EQ(reader.seen, std::vector<int32_t>{6});
  // This path reaches the same setting and finds it stored, so the listener must not be called a
  // second time.
  EXPECT_EQ(GameScenesManager::GetChoosedScene(), SceneName::Hospital);
  EXPECT_EQ(reader.seen.size(), 1u);
  // The reader is a local object and the bus is static, so it has to be unsubscribed before it
  // goes out of scope.
  Radio::Radio::OnSelectedNewSceneType.Remove(&reader, &Reader::On);
}

// A negative balance or best score (a tampered file) counts as 0 from its first use on
// and is replaced by the next real change.
TEST_F(StoredSettingsTest, ANegativeBalanceOrBestScoreCountsAsZeroUntilTheNextChange) {
  store_.SetInt("Silver", -50);
  store_.SetInt("SCORE_PREFIX", -10);
  // With -50 counted as 0, even a price of 1 is refused, while an amount of 0 is still covered.
  EXPECT_FALSE(Bank::Pay(Currency::Silver, 1));
  EXPECT_TRUE(Bank::AccountContain(Currency::Silver, 0));
  EXPECT_FALSE(ScoreManager::IsNewScore(0)) << "a score of 0 beats no best score";
  // Refused payments and plain queries leave the negative number in place.
  EXPECT_EQ(store_.Value("Silver"), StoredValue{int32_t{-50}});
  // The credit starts from the corrected balance: 0 + 3 gives 3, not -50 + 3 = -47.
  Bank::PickUpCoin(Currency::Silver, 3, false);
  EXPECT_EQ(store_.Value("Silver"), StoredValue{int32_t{3}});
  EXPECT_TRUE(ScoreManager::IsNewScore(1));
}

// The loops cover the character numbers 0 to 6 and the theme numbers 0 to 7; an item with a higher
// number is not checked until its bound is raised.
TEST_F(StoredSettingsTest, AFreshInstallOwnsExactlyTheDefaultCharacterAndTheme) {
  for (int i = 0; i <= 6; ++i) {
    const auto id = static_cast<PlayerTypeId>(i);
    EXPECT_EQ(ShopPlayerManager::IsOpened(id), id == PlayerTypeId::GrannyNurse) << NameOf(id);
  }
  for (int i = 0; i <= 7; ++i) {
    const auto id = static_cast<SceneName>(i);
    EXPECT_EQ(ShopLvlManager::IsOpened(id), id == SceneName::Hospital) << NameOf(id);
  }
  // Owning the defaults is not recorded under a key, and asking about ownership must not create
  // one.
  EXPECT_EQ(store_.TotalWrites(), 0);
}

// Buying writes the prefix directly followed by the value's name; the look-alike names
// of a character and a theme stay apart.
struct BoughtCase {
  const char* name;
  std::function<void()> buy;
  // The full key, spelled out instead of built, so that a changed prefix or item name, which would
  // lose players' purchases, fails the test.
  const char* key;
  std::function<bool()> bought;
  // Asks about a different item with a similar name, which must stay unbought.
  std::function<bool()> twinBought;
};

void PrintTo(const BoughtCase& c, std::ostream* os) {
  *os << c.name;
}

class BoughtKeyTest : public StoredSettingsTest,
                      public ::testing::WithParamInterface<BoughtCase> {};

TEST_P(BoughtKeyTest, OpenNewImageStoresOneUnderThePrefixedName) {
  const BoughtCase& c = GetParam();
  c.buy();
  EXPECT_EQ(store_.Value(c.key), StoredValue{int32_t{1}});
  // One write in total means that buying does not also make the item active, as that would write a
  // second key.
  EXPECT_EQ(store_.TotalWrites(), 1);
  EXPECT_TRUE(c.bought());
  EXPECT_FALSE(c.twinBought());
}

// Both shops use the same prefix, so only the item's name separates their keys. GrannyHalloween
// and Halloween are therefore tested in both directions, and a character and a theme with exactly
// the same name would share one purchase.
INSTANTIATE_TEST_SUITE_P(
    Items, BoughtKeyTest,
    ::testing::Values(
        BoughtCase{"ThemeHell", [] { ShopLvlManager::OpenNewImage(SceneName::Hell); },
                   "OPENED_PLAYER_PREFIXHell",
                   [] { return ShopLvlManager::IsOpened(SceneName::Hell); },
                   [] { return ShopLvlManager::IsOpened(SceneName::Heaven); }},
        BoughtCase{"CharacterGrannyHalloween",
                   [] { ShopPlayerManager::OpenNewImage(PlayerTypeId::GrannyHalloween); },
                   "OPENED_PLAYER_PREFIXGrannyHalloween",
                   [] { return ShopPlayerManager::IsOpened(PlayerTypeId::GrannyHalloween); },
                   [] { return ShopLvlManager::IsOpened(SceneName::Halloween); }},
        BoughtCase{"ThemeHalloween", [] { ShopLvlManager::OpenNewImage(SceneName::Halloween); },
                   "OPENED_PLAYER_PREFIXHalloween",
                   [] { return ShopLvlManager::IsOpened(SceneName::Halloween); },
                   [] { return ShopPlayerManager::IsOpened(PlayerTypeId::GrannyHalloween); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoredSettingsTest, ACharacterIsSelectableOnlyOnceBought) {
  EXPECT_EQ(ShopPlayerManager::GetActivePlayerTypeId(), PlayerTypeId::GrannyNurse);
  // Counted after the first read, which itself stores the default character.
  const int before = store_.Writes("ActivePlayerTypeId");
  EXPECT_FALSE(ShopPlayerManager::SelectNewActivePlayerTypeId(PlayerTypeId::GrannyFairy));
  // A refused selection does not even rewrite the current value.
  EXPECT_EQ(store_.Writes("ActivePlayerTypeId"), before);
  EXPECT_EQ(ShopPlayerManager::GetActivePlayerTypeId(), PlayerTypeId::GrannyNurse);

  ShopPlayerManager::OpenNewImage(PlayerTypeId::GrannyFairy);
  EXPECT_TRUE(ShopPlayerManager::SelectNewActivePlayerTypeId(PlayerTypeId::GrannyFairy));
  // The enum's number is stored, 2 for GrannyFairy, so renumbering the enum would change what
  // existing files mean.
  EXPECT_EQ(store_.Value("ActivePlayerTypeId"), StoredValue{int32_t{2}});
  EXPECT_EQ(ShopPlayerManager::GetActivePlayerTypeId(), PlayerTypeId::GrannyFairy);
}

TEST_F(StoredSettingsTest, AThemeIsSelectableOnlyOnceBoughtAndEachSelectionIsAnnounced) {
  // Done before the counter listens, because the first read stores and announces the default theme
  // and would otherwise be counted as a selection.
  EXPECT_EQ(ShopLvlManager::GetActiveLvlTypeId(), SceneName::Hospital);
  counter_.Listen(Radio::Radio::OnSelectedNewSceneType);
  const int before = store_.Writes("ActiveSceneTypeId");
  EXPECT_FALSE(ShopLvlManager::SelectNewActiveSceneName(SceneName::Hell));
  EXPECT_EQ(store_.Writes("ActiveSceneTypeId"), before);
  EXPECT_EQ(counter_.count, 0);

  ShopLvlManager::OpenNewImage(SceneName::Hell);
  EXPECT_TRUE(ShopLvlManager::SelectNewActiveSceneName(SceneName::Hell));
  EXPECT_EQ(store_.Value("ActiveSceneTypeId"), StoredValue{int32_t{3}});
  EXPECT_EQ(counter_.count, 1);
  EXPECT_EQ(ShopLvlManager::GetActiveLvlTypeId(), SceneName::Hell);
  // Reading a stored theme is silent; the count is still the one from the selection.
  EXPECT_EQ(counter_.count, 1);
}

// --- the coin account -----------------------------------------------------------------

class BankTest : public StoredSettingsTest {
 protected:
  // The base set-up goes first because it resets the run's statics and creates the engine; the
  // recorder then listens from the start of the test body.
  void SetUp() override {
    StoredSettingsTest::SetUp();
    money_.Listen();
  }
  // Writes the key directly and so bypasses the bank: no money event is raised, but the store's
  // write count goes up by one.
  void SetBalance(int32_t b) { store_.SetInt("Silver", b); }
};

TEST_F(BankTest, AFreshAccountHoldsNothingAndAffordsOnlyNothing) {
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), 0);
  EXPECT_TRUE(Bank::AccountContain(Currency::Silver, 0));
  EXPECT_FALSE(Bank::AccountContain(Currency::Silver, 1));
  // Reading an absent balance gives 0 without creating the key.
  EXPECT_EQ(store_.TotalWrites(), 0);
}

TEST_F(BankTest, PayingTheWholeBalanceLeavesZeroAndAnnouncesIt) {
  SetBalance(35);
  // The comparison includes equality: a balance of 35 covers a price of 35.
  EXPECT_TRUE(Bank::AccountContain(Currency::Silver, 35));
  EXPECT_TRUE(Bank::Pay(Currency::Silver, 35));
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), 0);
  // The event carries the balance left after the payment, 0, and not the 35 that was paid, and it
  // is raised once.
  EXPECT_EQ(money_.balances, std::vector<int32_t>{0});
}

TEST_F(BankTest, PayingMoreThanTheBalanceChangesNothing) {
  SetBalance(35);
  // Taken after the balance is set, so that write does not count against the payment.
  const int before = store_.TotalWrites();
  EXPECT_FALSE(Bank::AccountContain(Currency::Silver, 36));
  EXPECT_FALSE(Bank::Pay(Currency::Silver, 36));
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), 35);
  EXPECT_EQ(store_.TotalWrites(), before);
  EXPECT_TRUE(money_.balances.empty());
}

struct CreditCase {
  const char* name;
  int32_t start;
  // May be negative, in which case the pick-up lowers the balance.
  int32_t value;
  // Controls the announcement only; the new balance is stored either way.
  bool fireEvent;
  // Expected both in the store and, when the event is raised, as its amount, so listeners get the
  // limited number and not the raw sum.
  int32_t balance;
};

void PrintTo(const CreditCase& c, std::ostream* os) {
  *os << c.name;
}

class CreditTest : public BankTest, public ::testing::WithParamInterface<CreditCase> {};

TEST_P(CreditTest, PickUpCoinStoresAndAnnouncesTheNewBalance) {
  const CreditCase& c = GetParam();
  SetBalance(c.start);
  Bank::PickUpCoin(Currency::Silver, c.value, c.fireEvent);
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), c.balance);
  // Comparing the whole list also catches a second event. Both branches name the vector type
  // because a conditional expression cannot take a bare brace list.
  EXPECT_EQ(money_.balances,
            c.fireEvent ? std::vector<int32_t>{c.balance} : std::vector<int32_t>{});
}

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// The rows sit on both limits. With kMax - 1 and 5, the sum 2147483651 exceeds the 32-bit range
// and would wrap to -2147483645, so kMax is expected. With 2 and -5, the sum is -3 and 0 is
// expected. With kMax and kMin, the sum is only -1, which also ends at 0.
INSTANTIATE_TEST_SUITE_P(
    Credits, CreditTest,
    ::testing::Values(CreditCase{"OneCoin", 0, 1, true, 1},
                      CreditCase{"NegativeValueSubtracts", 5, -2, true, 3},
                      CreditCase{"WithoutEventStoresSilently", 4, 3, false, 7},
                      CreditCase{"ExactlyTheLargestBalance", kMax - 5, 5, true, kMax},
                      // A balance beyond the 32-bit range stops at its end, never wraps to
                      // the other sign.
                      CreditCase{"AboveTheRangeSaturates", kMax - 1, 5, true, kMax},
                      // Nor does it go below 0: a debt is no balance the game can show.
                      CreditCase{"BelowZeroStopsAtZero", 2, -5, true, 0},
                      CreditCase{"ExtremesStopAtZero", kMax, kMin, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the money display -------------------------------------------------------------------

TEST_F(BankTest, TheMoneyDisplayFollowsTheBalanceOnlyWhileEnabled) {
  SetBalance(7);
  platform::SceneObject* o = E().CreateObject("MoneyBadge");
  // Switched off before the components are added, so the display is not enabled until its text
  // field has been assigned.
  o->SetActive(false);
  auto* text = o->AddComponent<platform::UiText>();
  auto* display = o->AddComponent<UpdateMonneyValue>();
  display->moneyText = text;
  // The fixture's own recorder already listens for money, so only the change from this count says
  // anything about the display.
  const size_t listeners = Radio::Radio::MoneyListenerCount();

  o->SetActive(true);
  // No event has been raised yet, so the 7 comes from the display reading the account as it is
  // enabled.
  EXPECT_EQ(text->Text(), "7");
  EXPECT_EQ(Radio::Radio::MoneyListenerCount(), listeners + 1);
  Bank::PickUpCoin(Currency::Silver, 3, true);
  EXPECT_EQ(text->Text(), "10");
  // The display shows the amount carried by the event without looking at the account, whose
  // balance is still 10.
  Radio::Radio::UpdateMoneyValue(Currency::Gold, 99);  // shown whatever the currency
  EXPECT_EQ(text->Text(), "99");

  o->SetActive(false);
  EXPECT_EQ(Radio::Radio::MoneyListenerCount(), listeners);
  // The balance becomes 15, but the display has unsubscribed and keeps showing 99.
  Bank::PickUpCoin(Currency::Silver, 5, true);
  EXPECT_EQ(text->Text(), "99");
  o->SetActive(true);
  // Enabling reads the account again, which brings in the credit missed while hidden and replaces
  // the 99.
  EXPECT_EQ(text->Text(), "15");
}

TEST_F(BankTest, ResettingTheMoneyStoresZeroWithoutAnnouncingIt) {
  SetBalance(12);
  platform::SceneObject* badge = E().CreateObject("MoneyBadge");
  badge->SetActive(false);
  auto* text = badge->AddComponent<platform::UiText>();
  badge->AddComponent<UpdateMonneyValue>()->moneyText = text;
  badge->SetActive(true);
  platform::SceneObject* page = E().CreateObject("Settings");
  platform::LogCapture log;
  page->AddComponent<SettingsPage>()->ResetMoney();
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), 0);
  EXPECT_EQ(store_.Value("Silver"), StoredValue{int32_t{0}});
  EXPECT_TRUE(log.Contains("ResetMoney", platform::LogLevel::Debug));
  EXPECT_TRUE(money_.balances.empty());
  EXPECT_EQ(text->Text(), "12");  // keeps its number until shown again
}

}  // namespace
}  // namespace run_test
