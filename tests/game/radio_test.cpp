// The event bus: raising, subscribing twice, removing, and the order of the listeners.

#include "core/radio.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/player_controll.h"

namespace game_test {
namespace {

// Every call of every listener, in order.
std::vector<std::string>& Calls() {
  // Built on the first call and shared by all listeners, so a single sequence shows the order
  // across different objects.
  static std::vector<std::string> calls;
  return calls;
}

// Each handler leaves a distinct entry: for a listener named "a", OnEvent gives "a", OnOther gives
// "a.other", and OnMoney with 5 silver gives "a:Silver=5".
struct Listener {
  std::string name;
  void OnEvent() { Calls().push_back(name); }
  void OnOther() { Calls().push_back(name + ".other"); }
  void OnMoney(Currency c, int32_t amount) {
    Calls().push_back(name + ":" + std::string(NameOf(c)) + "=" + std::to_string(amount));
  }
};

class RadioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lists are static while the listeners are locals of a test, so an entry left behind would
    // point to a destroyed object. Clearing before and after each test also keeps the counts
    // exact.
    Radio::Radio::ClearAllForTests();
    Calls().clear();
  }
  void TearDown() override { Radio::Radio::ClearAllForTests(); }
};

// Each public event with its raise operation.
struct PublicEvent {
  const char* name;
  Radio::Event<>* list;
  void (*raise)();
};

std::vector<PublicEvent> PublicEvents() {
  using R = Radio::Radio;
  // Only the events without arguments fit this table; the money and death events carry data and
  // have tests of their own.
  return {{"OpenNeedMoneyPopup", &R::OnOpenNeedMoneyPopup, &R::OpenNeedMoneyPopup},
          {"PlayerEnabled", &R::OnPlayerEnabled, &R::PlayerEnabled},
          {"PlayerDisabled", &R::OnPlayerDisabled, &R::PlayerDisabled},
          {"OpenPauseMenu", &R::OnOpenPauseMenu, &R::OpenPauseMenu},
          {"ClosePauseMenu", &R::OnClosePauseMenu, &R::ClosePauseMenu},
          {"SelectedNewSceneType", &R::OnSelectedNewSceneType, &R::SelectedNewSceneType},
          {"NeedPlayJumpSound", &R::OnNeedPlayJumpSound, &R::NeedPlayJumpSound}};
}

TEST_F(RadioTest, RaisingAnEventNobodyListensToDoesNothing) {
  for (const PublicEvent& e : PublicEvents()) e.raise();
  Radio::Radio::UpdateMoneyValue(Currency::Silver, 5);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(RadioTest, EachRaiseReachesOnlyItsOwnList) {
  Listener a{"a"};
  for (const PublicEvent& e : PublicEvents()) {
    SCOPED_TRACE(e.name);
    // Without clearing, the listener would still sit in the list of the previous pass, and raising
    // that event as one of the others would call it.
    Radio::Radio::ClearAllForTests();
    Calls().clear();
    e.list->Add(&a, &Listener::OnEvent);
    // The six other events are raised first and must leave the record empty; only then is the
    // event's own raise expected to add exactly one entry.
    for (const PublicEvent& other : PublicEvents())
      if (other.list != e.list) other.raise();
    EXPECT_TRUE(Calls().empty());
    e.raise();
    EXPECT_EQ(Calls(), std::vector<std::string>{"a"});
  }
}

TEST_F(RadioTest, AHandlerAddedTwiceIsCalledTwiceAndOneRemovalLeavesOne) {
  Listener a{"a"};
  auto& list = Radio::Radio::OnPlayerEnabled;
  list.Add(&a, &Listener::OnEvent);
  list.Add(&a, &Listener::OnEvent);
  Radio::Radio::PlayerEnabled();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a", "a"}));

  Calls().clear();
  list.Remove(&a, &Listener::OnEvent);
  Radio::Radio::PlayerEnabled();
  EXPECT_EQ(Calls(), std::vector<std::string>{"a"});
  EXPECT_EQ(list.Count(), 1u);
}

TEST_F(RadioTest, RemovingAnAbsentHandlerChangesNothing) {
  Listener a{"a"}, b{"b"};
  auto& list = Radio::Radio::OnOpenPauseMenu;
  list.Add(&a, &Listener::OnEvent);
  // An entry matches only if both object and method are equal, so each of the following removals
  // differs from the stored one in one respect.
  list.Remove(&b, &Listener::OnEvent);  // another object
  list.Remove(&a, &Listener::OnOther);  // another method of the same object
  Radio::Radio::OnClosePauseMenu.Remove(&a, &Listener::OnEvent);          // another list
  Radio::Radio::RemoveOnUpdateMoneyValueHandler(&a, &Listener::OnMoney);  // never added
  Radio::Radio::OpenPauseMenu();
  EXPECT_EQ(Calls(), std::vector<std::string>{"a"});
  EXPECT_EQ(list.Count(), 1u);
  EXPECT_EQ(Radio::Radio::MoneyListenerCount(), 0u);
}

TEST_F(RadioTest, RemovalTakesTheMostRecentEqualHandlerAndKeepsTheOthersInOrder) {
  Listener a{"a"}, b{"b"};
  auto& list = Radio::Radio::OnNeedPlayJumpSound;
  list.Add(&a, &Listener::OnEvent);
  list.Add(&b, &Listener::OnEvent);
  list.Add(&a, &Listener::OnEvent);
  // The list is a, b, a. Dropping the last entry leaves a, b, while dropping the first equal one
  // would leave b, a, so the order of calls tells the two apart.
  list.Remove(&a, &Listener::OnEvent);
  Radio::Radio::NeedPlayJumpSound();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(RadioTest, TwoMoneyListenersGetTheSameBalanceInSubscriptionOrder) {
  Listener first{"first"}, second{"second"};
  // The listener named "second" subscribes first, so the expected order can come only from
  // subscription, not from names or declaration.
  Radio::Radio::AddOnUpdateMoneyValueHandler(&second, &Listener::OnMoney);
  Radio::Radio::AddOnUpdateMoneyValueHandler(&first, &Listener::OnMoney);
  Radio::Radio::UpdateMoneyValue(Currency::Silver, 125);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"second:Silver=125", "first:Silver=125"}));

  Calls().clear();
  Radio::Radio::RemoveOnUpdateMoneyValueHandler(&second, &Listener::OnMoney);
  Radio::Radio::UpdateMoneyValue(Currency::Silver, 130);
  EXPECT_EQ(Calls(), std::vector<std::string>{"first:Silver=130"});
}

TEST_F(RadioTest, TheDeathEventHandsTheDyingControllerToEveryListener) {
  struct DeathListener {
    std::vector<const PlayerControll*> seen;
    void OnDead(PlayerControll& p) { seen.push_back(&p); }
  } one, two;
  Radio::Radio::AddOnPlayerIsDead(&one, &DeathListener::OnDead);
  Radio::Radio::AddOnPlayerIsDead(&two, &DeathListener::OnDead);
  PlayerControll dying;  // never attached: only its identity travels
  Radio::Radio::PlayerIsDead(dying);
  // Addresses are compared, which proves that the listeners received the very object raised and
  // not a copy.
  EXPECT_EQ(one.seen, std::vector<const PlayerControll*>{&dying});
  EXPECT_EQ(two.seen, std::vector<const PlayerControll*>{&dying});
  Radio::Radio::RemoveOnPlayerIsDead(&one, &DeathListener::OnDead);
  EXPECT_EQ(Radio::Radio::DeathListenerCount(), 1u);
}

TEST_F(RadioTest, AHandlerThatUnsubscribesDuringARaiseStillLetsTheOthersRun) {
  struct SelfRemover {
    int calls = 0;
    void OnEvent() {
      ++calls;
      // The removal happens while the raise is still going through the listeners. The next
      // listener must not be skipped when the entry before it disappears.
      Radio::Radio::OnPlayerDisabled.Remove(this, &SelfRemover::OnEvent);
    }
  } remover;
  Listener after{"after"};
  Radio::Radio::OnPlayerDisabled.Add(&remover, &SelfRemover::OnEvent);
  Radio::Radio::OnPlayerDisabled.Add(&after, &Listener::OnEvent);
  Radio::Radio::PlayerDisabled();
  Radio::Radio::PlayerDisabled();
  // The first raise reaches both listeners and the second only the remaining one, which gives one
  // call here and two entries of "after".
  EXPECT_EQ(remover.calls, 1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"after", "after"}));
}

}  // namespace
}  // namespace game_test
