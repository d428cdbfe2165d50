// Coins: the pick-up by the character's body (once per coin whatever the contacts), the
// flight to the money image with its shrink and its end, the run's count across a
// resurrection, the money display and the coin sound of the game scene.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "boosters/bank.h"
#include "boosters/coin_bonus.h"
#include "core/game_ui.h"
#include "game_test_support.h"
#include "meta/music_bg_manager.h"
#include "platform/ui/ui_element.h"
#include "run_support.h"

namespace game_test {
namespace {

constexpr const char* kCoinJson = R"({ "name": "Coin", "components": [
    { "type": "CoinBonus" },
    { "type": "BoxCollider2D", "size": [0.45, 0.45], "isTrigger": true } ] })";

// A stand-in for the character: a root with one or two trigger children tagged `tag`.
std::string BodyJson(const std::string& tag, int colliders) {
  std::string children;
  for (int i = 0; i < colliders; ++i) {
    if (i) children += ", ";
    children +=
        R"({ "name": "Part)" + std::to_string(i) + R"(", "tag": ")" + tag +
        R"(", "position": [0, )" + std::to_string(0.1 * i) +
        R"(], "components": [ { "type": "BoxCollider2D", "size": [0.5, 0.9], "isTrigger": true } ] })";
  }
  return R"({ "name": "Body", "children": [ )" + children + " ] }";
}

class CoinTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    money_ = Spawn("test/money", R"({ "name": "Money" })", {0, 4, 0});
    GameUi::staticMoneyImage = money_;
    Radio::Radio::AddOnUpdateMoneyValueHandler(this, &CoinTest::OnMoney);
  }
  void TearDown() override {
    GameUi::staticMoneyImage = {};
    GameFixture::TearDown();
  }
  void OnMoney(Currency, int32_t amount) { events_.push_back(amount); }

  platform::SceneObject* SpawnCoin(platform::Vec3 at = {}) {
    return Spawn("test/coin", kCoinJson, at);
  }

  platform::SceneObject* money_ = nullptr;
  std::vector<int32_t> events_;
};

struct PickUpCase {
  const char* name;
  const char* tag;
  int colliders;
  bool dead;
  bool touchAgain;
  int credited;
};

class PickUpTest : public CoinTest, public ::testing::WithParamInterface<PickUpCase> {};

TEST_P(PickUpTest, OnlyTheLivingBodyPicksUpAndEachCoinCountsOnce) {
  const PickUpCase& c = GetParam();
  if (c.dead) PlayerControll::playerState = PlayerState::Dead;
  platform::SceneObject* coin = SpawnCoin();
  platform::Handle<platform::SceneObject> coinH(coin);
  platform::SceneObject* body = Spawn("test/body", BodyJson(c.tag, c.colliders), {0, 0, 0});
  Steps(1);
  if (c.touchAgain) {
    // Leave the coin and touch it again where it now is.
    body->SetPosition({3, -3, 0});
    Steps(1);
    if (coinH) body->SetPosition(coinH->Position());
    Steps(1);
  }
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), c.credited);
  EXPECT_EQ(CoinBonus::pickUpedPerSession, c.credited);
  EXPECT_EQ(events_.size(), static_cast<size_t>(c.credited));
  ASSERT_TRUE(coinH);
  EXPECT_EQ(coinH->GetComponent<CoinBonus>()->WasIteracted(), c.credited > 0);
  if (c.credited == 0) {
    // An ignored coin stays where it lies.
    EXPECT_FLOAT_EQ(coinH->Position().y, 0.0f);
    EXPECT_FLOAT_EQ(coinH->LocalScale().x, 1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickUpTest,
    ::testing::Values(PickUpCase{"TheBody", "PlayerShape", 1, false, false, 1},
                      PickUpCase{"TwoBodyCollidersInOneStep", "PlayerShape", 2, false, false, 1},
                      PickUpCase{"TouchedTwice", "PlayerShape", 1, false, true, 1},
                      PickUpCase{"TheJumpArea", "PlayerJumpArea", 1, false, false, 0},
                      PickUpCase{"ADeadCharacter", "PlayerShape", 1, true, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Frames from the contact until the coin is gone.
int FramesToArrive(CoinTest& t, platform::Engine& e, platform::SceneObject* coin, int cap) {
  platform::Handle<platform::SceneObject> h(coin);
  for (int i = 1; i <= cap; ++i) {
    e.Frame(e.GetTime().fixedDeltaTime);
    if (!h) return i;
  }
  (void)t;
  return -1;
}

TEST_F(CoinTest, TheCoinIsCreditedAtOnceThenFliesShrinkingAndIsRemovedAtTheMoneyImage) {
  platform::SceneObject* coin = SpawnCoin();
  platform::Handle<platform::SceneObject> h(coin);
  Spawn("test/body", BodyJson("PlayerShape", 1));
  Steps(1);  // the contact: credited before the coin has got anywhere
  ASSERT_TRUE(h);
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), 1);
  EXPECT_EQ(events_, (std::vector<int32_t>{1}));
  // One frame's flight at 10 units per second, straight at the image, and one shrink.
  EXPECT_NEAR(h->Position().y, 10.0f * 0.02f, 1e-4f);
  EXPECT_NEAR(h->Position().x, 0.0f, 1e-5f);
  EXPECT_NEAR(h->LocalScale().x, 0.99f, 1e-5f);
  Steps(5);
  EXPECT_NEAR(h->LocalScale().y, 0.94f, 1e-4f);
  // The image moves (the camera climbs): the coin chases where it is now.
  money_->SetPosition({2, 4, 0});
  const int frames = FramesToArrive(*this, E(), coin, 200);
  ASSERT_GT(frames, 0) << "the coin never arrived";
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), 1);
  EXPECT_EQ(events_.size(), 1u);
}

TEST_F(CoinTest, DuringALiftTheCoinArrivesThreeTimesAsFast) {
  int frames[2] = {};
  for (int lifting = 0; lifting < 2; ++lifting) {
    PlayerControll::isLiftingUp = lifting == 1;
    platform::SceneObject* coin = SpawnCoin({0, -8, 0});
    platform::SceneObject* body = Spawn("test/body", BodyJson("PlayerShape", 1), {0, -8, 0});
    Steps(1);
    E().Destroy(body);
    frames[lifting] = FramesToArrive(*this, E(), coin, 1000);
    ASSERT_GT(frames[lifting], 0);
  }
  // 12 units at 10 or 30 units per second, 0.02 s frames: 60 and 20 frames.
  EXPECT_NEAR(frames[0], 60, 2);
  EXPECT_NEAR(frames[1], 20, 2);
}

TEST_F(CoinTest, ALongFlightShrinksTheCoinToNothingNeverBelow) {
  platform::SceneObject* coin = SpawnCoin();
  coin->GetComponent<CoinBonus>()->speed = 0.5f;  // 8 s to the image: 400 frames
  platform::Handle<platform::SceneObject> h(coin);
  Spawn("test/body", BodyJson("PlayerShape", 1));
  float lowest = 1.0f;
  int frames = 0;
  for (; frames < 1000 && h; ++frames) {
    lowest = std::min({lowest, h->LocalScale().x, h->LocalScale().y, h->LocalScale().z});
    E().Frame(0.02f);
  }
  EXPECT_FALSE(h) << "the coin never arrived";
  EXPECT_EQ(lowest, 0.0f);
  EXPECT_GT(frames, 350);
}

TEST_F(CoinTest, WithoutAMoneyImageTheCreditedCoinGoesAtOnce) {
  GameUi::staticMoneyImage = {};
  platform::Handle<platform::SceneObject> h(SpawnCoin());
  Spawn("test/body", BodyJson("PlayerShape", 1));
  Steps(2);
  EXPECT_FALSE(h);
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), 1);
}

}  // namespace
}  // namespace game_test

namespace run_test {
namespace {

class CoinRunTest : public RunFixture {
 protected:
  // Puts a coin on the character's body and runs frames until it is picked up.
  void PickUpACoin() {
    platform::SceneObject* shape = E().FindWithTag("PlayerShape").front();
    const platform::Template* tpl = E().GetContent().AddTemplateFromText(
        "test/coin", R"({ "object": { "name": "Coin", "components": [
          { "type": "CoinBonus" },
          { "type": "BoxCollider2D", "size": [0.45, 0.45], "isTrigger": true } ] } })");
    ASSERT_NE(tpl, nullptr);
    coin_ = E().Instantiate(*tpl, shape->Position());
    // A 1/60 s frame may run no fixed step (they come 50 a second): the next one does.
    ASSERT_TRUE(
        RunUntil([this] { return !coin_ || coin_->GetComponent<CoinBonus>()->WasIteracted(); }, 3));
  }
  void QuietLevel() {
    PlatformMaker* maker = E().FindComponent<PlatformMaker>();
    ASSERT_NE(maker, nullptr);
    maker->createCoinPerPlatform = 0;
    maker->createObstaclePerPlatform = 0;
  }
  platform::Handle<platform::SceneObject> coin_;
};

TEST_F(CoinRunTest, APickedCoinShowsOnTheDisplayWithItsSoundAndFliesToTheMoneyImage) {
  ASSERT_NE(StartGame(), nullptr);
  E().Frame();
  ASSERT_EQ(TextAt("Ui/GameMenu/MoneyBadge/Money"), "0");
  PickUpACoin();
  EXPECT_EQ(TextAt("Ui/GameMenu/MoneyBadge/Money"), "1");
  // The music manager plays the coin sound of every money event.
  ASSERT_NE(MusicBGManager::Kept(), nullptr);
  ASSERT_TRUE(MusicBGManager::Kept()->coinAudioSource);
  EXPECT_EQ(MusicBGManager::Kept()->coinAudioSource->PlayCount(), 1);
  ASSERT_TRUE(GameUi::staticMoneyImage);
  ASSERT_TRUE(coin_);
  // It rises towards the image at the top of the view (which climbs with the camera).
  const float startY = coin_->Position().y;
  E().RunFrames(10);
  ASSERT_TRUE(coin_);
  EXPECT_GT(coin_->Position().y, startY + 1.5f);
  EXPECT_TRUE(RunUntil([this] { return !coin_; }, 240)) << "the coin never reached the image";
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), 1);
}

// The run's count starts from 0 again after a resurrection; the death summary's money
// bonus counts this life's coins only.
TEST_F(CoinRunTest, TheRunsCountStartsAgainAfterAResurrectionAndFeedsTheMoneyBonus) {
  // Both runs without the generator's coins (only the test's own are counted) and
  // obstacles (nothing ends a life early).
  ASSERT_TRUE(E().LoadSceneNow("Game"));
  QuietLevel();
  E().Frame();
  PickUpACoin();
  PickUpACoin();
  EXPECT_EQ(CoinBonus::pickUpedPerSession, 2);
  PreGameBonuses::moneyPercentsBonus = 100;
  const platform::Handle<PlatformMaker> oldMaker(E().FindComponent<PlatformMaker>());
  Ui()->ResurrectResult(true);
  // The new scene is in once the old generator is gone; it starts in the next frame.
  ASSERT_TRUE(RunUntil([&oldMaker] { return !oldMaker; }, 120));
  QuietLevel();
  E().RunFrames(2);
  ASSERT_NE(Player(), nullptr);
  EXPECT_EQ(CoinBonus::pickUpedPerSession, 0);
  PickUpACoin();
  EXPECT_EQ(CoinBonus::pickUpedPerSession, 1);
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), 3);
  Player()->IsDead(true);
  E().RunFrames(2);
  EXPECT_NE(Ui()->BonusesText().find("moneyBonus 1\n"), std::string::npos) << Ui()->BonusesText();
  EXPECT_EQ(TextAt(kBonusResult), "Bonus +1 coin");
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), 4);
}

}  // namespace
}  // namespace run_test
