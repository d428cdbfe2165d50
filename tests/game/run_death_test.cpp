// The end of a run in the shipped game scene: the death happens once, the pre-game
// bonuses are settled into the score and the coin account, the summary reaches the death
// menu, the best score is kept, and the body comes to rest.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "boosters/bank.h"
#include "core/game_ui.h"
#include "core/score_manager.h"
#include "platform/physics2d.h"
#include "run_support.h"

namespace run_test {
namespace {

using platform::Vec3;

class DeathTest : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    deaths_.Listen();
    money_.Listen();
  }
  // The character's shape placed on the death line (before the next physics step).
  void PutOnDeathLine(PlayerControll& p) {
    platform::SceneObject* line = E().Find("Main Camera/Destroyer");
    ASSERT_NE(line, nullptr);
    p.Object().SetPosition(line->Position());
    p.rb->SetVelocity({0, 0});
  }
};

// Settling a run: the score (root height, the carried-over part, the score bonus) and the
// bonus text shown after it on the death menu.
struct SettleCase {
  const char* name;
  int32_t firstLife;  // score of the life before a resurrection; 0: a fresh run
  float height;       // greatest height of this life
  int32_t moneyPercent, scorePercent, coins;
  int32_t score;
  const char* bonusText;  // what ApplyBonuses settles (the log's words)
  float maxScoreAfter;
  int32_t coinsPaid;
  const char* bonusWords;  // the death menu's line for a player
};

void PrintTo(const SettleCase& c, std::ostream* os) {
  *os << c.name;
}

class SettleTest : public DeathTest, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(SettleTest, TheDeathMenuShowsTheScoreAndTheBonusesArePaidOnce) {
  const SettleCase& c = GetParam();
  if (c.firstLife > 0) {
    // What a finished rescue ad leaves behind for the reloaded scene; the percentages
    // of the bonus screen stay in force, the coins count from 0 again.
    PlayerControll::isResurrect = true;
    PlayerControll::maxScore = static_cast<float>(c.firstLife);
    PreGameBonuses::moneyPercentsBonus = c.moneyPercent;
    PreGameBonuses::scorePercentsBonus = c.scorePercent;
    CoinBonus::pickUpedPerSession = 99;
  }
  PlayerControll* p = StartGame();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(PlayerControll::scoreBeforeResurrect, c.firstLife);
  EXPECT_EQ(PlayerControll::amountOfDeath, c.firstLife > 0 ? 1 : 0);
  if (c.firstLife > 0) {
    EXPECT_EQ(PreGameBonuses::moneyPercentsBonus, c.moneyPercent);
    EXPECT_EQ(PreGameBonuses::scorePercentsBonus, c.scorePercent);
    EXPECT_EQ(CoinBonus::pickUpedPerSession, 0);
  }
  PreGameBonuses::moneyPercentsBonus = c.moneyPercent;
  PreGameBonuses::scorePercentsBonus = c.scorePercent;
  CoinBonus::pickUpedPerSession = c.coins;
  PlayerControll::maxScore = c.height;

  platform::LogCapture log;
  p->IsDead(false);
  EXPECT_EQ(PlayerControll::playerState, PlayerState::Dead);
  EXPECT_TRUE(ActiveAt(kDeadMenu));
  EXPECT_FALSE(ActiveAt(kGameMenu));
  ASSERT_NE(Ui(), nullptr);
  EXPECT_EQ(Ui()->BonusesText(), c.bonusText);
  EXPECT_EQ(GameUi::BonusesInWords(c.bonusText), c.bonusWords);
  EXPECT_EQ(TextAt(kScoreResult), std::to_string(c.score));
  EXPECT_EQ(TextAt(kBonusResult), c.bonusWords);
  EXPECT_FLOAT_EQ(PlayerControll::maxScore, c.maxScoreAfter);
  EXPECT_EQ(ScoreManager::RunScore(), c.score);
  EXPECT_EQ(ScoreManager::GetMaxScore(), c.score);
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), c.coinsPaid);
  if (c.moneyPercent) {
    EXPECT_TRUE(log.Contains("  moneyBonus " + std::to_string(c.coinsPaid), platform::LogLevel::Debug));
  }
  // A bonus of no coins raises no money event (no coin sound for nothing).
  EXPECT_EQ(money_.balances.size(), c.coinsPaid ? 1u : 0u);
  if (c.moneyPercent && c.scorePercent) {
    // The money bonus is settled first, whatever the compiler's order of evaluation.
    std::vector<std::string> settled;
    for (const platform::LogLine& l : log.Lines())
      if (l.text.find("Bonus ") != std::string::npos) settled.push_back(l.text);
    EXPECT_EQ(settled, (std::vector<std::string>{"  moneyBonus " + std::to_string(c.coinsPaid),
                                                 "  scoreBonus 12"}));
  }

  // Later contacts settle nothing again.
  p->IsDead(true);
  p->IsDead(false);
  E().RunFrames(3);
  EXPECT_EQ(deaths_.Count(), 1);
  EXPECT_EQ(Ui()->BonusesText(), c.bonusText);
  EXPECT_EQ(TextAt(kScoreResult), std::to_string(c.score));
  EXPECT_EQ(TextAt(kBonusResult), c.bonusWords);
  EXPECT_FLOAT_EQ(PlayerControll::maxScore, c.maxScoreAfter);
  EXPECT_EQ(Bank::GetCurrency(Currency::Silver), c.coinsPaid);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, SettleTest,
    ::testing::Values(
        SettleCase{"NoBonusTruncatesTheHeight", 0, 57.9f, 0, 0, 0, 57, "", 57.9f, 0, ""},
        SettleCase{"ScoreBonusRoundsUpAndRaisesTheHeight", 0, 115.7f, 0, 10, 0, 127,
                   "  scoreBonus 12", 127.7f, 0, "Bonus +12 score"},
        // The summary's line break is a real one, and the promised coins are credited.
        SettleCase{"MoneyBonusRoundsUpAndIsPaid", 0, 40.2f, 20, 0, 7, 40, "moneyBonus 2\n", 40.2f,
                   2, "Bonus +2 coins"},
        SettleCase{"MoneyBonusWithoutCoinsStillShows", 0, 40.2f, 20, 0, 0, 40, "moneyBonus 0\n",
                   40.2f, 0, "Bonus +0 coins"},
        SettleCase{"OneCoinOfBonus", 0, 40.2f, 10, 0, 3, 40, "moneyBonus 1\n", 40.2f, 1,
                   "Bonus +1 coin"},
        SettleCase{"BothBonusesMoneyFirst", 0, 115.7f, 20, 10, 7, 127,
                   "moneyBonus 2\n  scoreBonus 12", 127.7f, 2, "Bonus +2 coins, +12 score"},
        SettleCase{"ResurrectedLifeAddsTheFirstLife", 127, 30.0f, 0, 0, 0, 157, "", 30.0f, 0, ""},
        // The percentage counts the carried-over part too: ceil(15.7) = 16.
        SettleCase{"ResurrectedScoreBonusOnTheWholeRun", 127, 30.0f, 0, 10, 0, 173,
                   "  scoreBonus 16", 46.0f, 0, "Bonus +16 score"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two deadly contacts end the run once, whichever comes first and whatever forces it.
struct TwoContactsCase {
  const char* name;
  bool firstForced, secondForced;
};

void PrintTo(const TwoContactsCase& c, std::ostream* os) {
  *os << c.name;
}

class TwoContactsTest : public DeathTest, public ::testing::WithParamInterface<TwoContactsCase> {};

TEST_P(TwoContactsTest, EndTheRunOnce) {
  const TwoContactsCase& c = GetParam();
  PlayerControll* p = StartGame();
  ASSERT_NE(p, nullptr);
  PreGameBonuses::moneyPercentsBonus = 50;
  PreGameBonuses::scorePercentsBonus = 10;
  CoinBonus::pickUpedPerSession = 4;
  PlayerControll::maxScore = 100.0f;
  p->IsDead(c.firstForced);
  p->IsDead(c.secondForced);
  EXPECT_EQ(deaths_.Count(), 1);
  EXPECT_EQ(money_.balances, std::vector<int32_t>{2});
  EXPECT_FLOAT_EQ(PlayerControll::maxScore, 110.0f);
  ASSERT_NE(Ui(), nullptr);
  EXPECT_EQ(Ui()->BonusesText(), "moneyBonus 2\n  scoreBonus 10");
  EXPECT_EQ(TextAt(kScoreResult), "110");
  EXPECT_EQ(TextAt(kBonusResult), "Bonus +2 coins, +10 score");
}

INSTANTIATE_TEST_SUITE_P(Orders, TwoContactsTest,
                         ::testing::Values(TwoContactsCase{"TwoObstacles", false, false},
                                           TwoContactsCase{"DeathLineThenObstacle", true, false},
                                           TwoContactsCase{"ObstacleThenDeathLine", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A deadly obstacle as the obstacles make it: a trigger that ends the run of a character
// whose shape touches it (the death line's force flag off).
class DeadlyProbe : public platform::Component {
 public:
  int touches = 0;
  void OnTriggerEnter(platform::BoxCollider2D& other) override {
    if (!other.Object().CompareTag(Vantorel::Constants::PLAYER_SHAPE_TAG)) return;
    ++touches;
    if (auto* shape = other.Object().GetComponent<PlayerShape>())
      if (shape->playerControll) shape->playerControll->IsDead(false);
  }
};

TEST_F(DeathTest, TheDeathLineAndAnObstacleInOneStepEndTheRunOnce) {
  PlayerControll* p = StartGame();
  ASSERT_NE(p, nullptr);
  PreGameBonuses::moneyPercentsBonus = 50;
  CoinBonus::pickUpedPerSession = 4;
  platform::SceneObject* line = E().Find("Main Camera/Destroyer");
  ASSERT_NE(line, nullptr);
  platform::SceneObject* obstacle = E().CreateObject("Obstacle");
  obstacle->SetActive(false);
  obstacle->SetPosition(line->Position());
  obstacle->SetLayer(Vantorel::Constants::LAYER_DEAD_OBSTACLE);
  auto* box = obstacle->AddComponent<platform::BoxCollider2D>();
  box->size = {2, 2};
  box->isTrigger = true;
  auto* probe = obstacle->AddComponent<DeadlyProbe>();
  obstacle->SetActive(true);
  PutOnDeathLine(*p);

  ASSERT_TRUE(RunUntil([] { return PlayerControll::playerState == PlayerState::Dead; }, 5));
  EXPECT_EQ(probe->touches, 1);  // in the step of the death line's contact
  E().RunFrames(3);
  EXPECT_EQ(deaths_.Count(), 1);
  EXPECT_EQ(money_.balances, std::vector<int32_t>{2});
  EXPECT_TRUE(ActiveAt(kDeadMenu));
}

TEST_F(DeathTest, AnInvulnerableCharacterSurvivesObstaclesButNotTheDeathLine) {
  PlayerControll* p = StartGame();
  ASSERT_NE(p, nullptr);
  PlayerControll::isInvulnerability = true;
  p->IsDead(false);
  EXPECT_EQ(PlayerControll::playerState, PlayerState::Alive);
  EXPECT_EQ(deaths_.Count(), 0);
  EXPECT_FALSE(ActiveAt(kDeadMenu));

  PutOnDeathLine(*p);
  ASSERT_TRUE(RunUntil([] { return PlayerControll::playerState == PlayerState::Dead; }, 5));
  EXPECT_EQ(deaths_.Count(), 1);
  EXPECT_TRUE(ActiveAt(kDeadMenu));
}

TEST_F(DeathTest, TheBodyFallsOnForEightSecondsThenStops) {
  PlayerControll* p = StartGame();
  ASSERT_NE(p, nullptr);
  p->StopFallingDown();  // alive: nothing happens
  EXPECT_EQ(p->rb->Type(), platform::BodyType::Dynamic);

  p->IsDead(false);
  const float yAtDeath = p->Object().Position().y;
  E().RunSeconds(7.9);
  EXPECT_EQ(p->rb->Type(), platform::BodyType::Dynamic);
  EXPECT_LT(p->Object().Position().y, yAtDeath);
  E().RunSeconds(0.2);
  EXPECT_EQ(p->rb->Type(), platform::BodyType::Static);
  const float yStopped = p->Object().Position().y;
  E().RunSeconds(1.0);
  EXPECT_EQ(p->Object().Position().y, yStopped);
}

// Only a score strictly above the stored best is stored and congratulated.
struct BestCase {
  const char* name;
  int32_t storedBest;  // -1: none stored
  int32_t best;
  bool congratulated;
};

void PrintTo(const BestCase& c, std::ostream* os) {
  *os << c.name;
}

class BestScoreTest : public DeathTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(BestScoreTest, IsStoredOnlyWhenBeaten) {
  const BestCase& c = GetParam();
  if (c.storedBest >= 0) store_.SetInt("SCORE_PREFIX", c.storedBest);
  PlayerControll* p = StartGame();
  ASSERT_NE(p, nullptr);
  PlayerControll::maxScore = 57.9f;  // a score of 57
  const int writes = store_.Writes("SCORE_PREFIX");
  p->IsDead(false);
  EXPECT_EQ(ScoreManager::GetMaxScore(), c.best);
  EXPECT_EQ(store_.Writes("SCORE_PREFIX") - writes, c.congratulated ? 1 : 0);
  EXPECT_EQ(ActiveAt(kCongratulation), c.congratulated);
}

INSTANTIATE_TEST_SUITE_P(Scores, BestScoreTest,
                         ::testing::Values(BestCase{"FirstEver", -1, 57, true},
                                           BestCase{"Beaten", 56, 57, true},
                                           BestCase{"Equalled", 57, 57, false},
                                           BestCase{"Missed", 58, 58, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace run_test

namespace run_test {
namespace {

// The death's money bonus and the new best score are one change of the store: a kill
// after any of the death's writes keeps both or neither.
TEST_F(DeathTest, TheMoneyBonusAndTheNewBestAreKeptTogether) {
  store_.SetInt("SCORE_PREFIX", 40);
  store_.SetInt("Silver", 100);
  PlayerControll* p = StartGame();
  ASSERT_NE(p, nullptr);
  PreGameBonuses::moneyPercentsBonus = 50;
  CoinBonus::pickUpedPerSession = 10;
  PlayerControll::maxScore = 57.9f;
  const size_t before = store_.Kept().size();
  const int32_t coinsBefore = store_.GetInt("Silver");
  p->IsDead(false);
  ASSERT_EQ(ScoreManager::GetMaxScore(), 57);
  ASSERT_EQ(Bank::GetCurrency(Currency::Silver), coinsBefore + 5);
  ASSERT_GT(store_.Kept().size(), before);
  for (size_t i = before; i < store_.Kept().size(); ++i) {
    const int32_t best = store_.Kept()[i].GetInt("SCORE_PREFIX");
    const int32_t coins = store_.Kept()[i].GetInt("Silver");
    EXPECT_TRUE((best == 40 && coins == coinsBefore) || (best == 57 && coins == coinsBefore + 5))
        << "killed after write " << i - before + 1 << ": best " << best << ", " << coins
        << " coins";
  }
}

}  // namespace
}  // namespace run_test
