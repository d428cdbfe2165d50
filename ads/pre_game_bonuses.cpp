#include "ads/pre_game_bonuses.h"

#include <string>

#include "ads/bonus_reveal.h"
#include "boosters/bank.h"
#include "core/player_controll.h"
#include "meta/game_scenes_manager.h"
#include "platform/engine.h"
#include "platform/log.h"

void PreGameBonuses::DeclareFields(platform::FieldList<PreGameBonuses>& f) {
  f.Add("textWhatIsWon", &PreGameBonuses::textWhatIsWon);
  f.Add("btnTakeAndStart", &PreGameBonuses::btnTakeAndStart);
  f.Add("btnTakeAndStartText", &PreGameBonuses::btnTakeAndStartText);
  f.Add("moneyPercentsBonusMin", &PreGameBonuses::moneyPercentsBonusMin);
  f.Add("moneyPercentsBonusMax", &PreGameBonuses::moneyPercentsBonusMax);
  f.Add("moneyFixedBonusMin", &PreGameBonuses::moneyFixedBonusMin);
  f.Add("moneyFixedBonusMax", &PreGameBonuses::moneyFixedBonusMax);
  f.Add("scorePercentsBonusMin", &PreGameBonuses::scorePercentsBonusMin);
  f.Add("scorePercentsBonusMax", &PreGameBonuses::scorePercentsBonusMax);
  f.Add("loading", &PreGameBonuses::loading);
  f.Add("reveal", &PreGameBonuses::reveal);
}

void PreGameBonuses::Start() {
  StartLoading();
  // Salted with the frame, so that two visits of one seeded session draw differently,
  // yet the same session replays the same draws.
  const auto frame = static_cast<uint32_t>(GetEngine().GetTime().frameCount);
  // Must come before the draw below, or Draw would make its own source without the frame salt.
  random = std::make_unique<platform::GameRandom>(platform::SeedPolicy::Next(700 + frame));
  if (!platform::AdsService::Current().IsSupported()) {
    ContinueWithoutReward();
  } else {
    // No ad is requested here: where ads are supported, the screen goes straight to the finished
    // outcome and draws.
    HandleShowAdResult(platform::AdResult::Finished);
  }
  // Comes last because the reveal needs the kind and amount that the branches above have set.
  if (reveal) reveal->Show(wonKind_, wonAmount_);
}

void PreGameBonuses::StartLoading() {
  if (loading) loading->SetActive(true);
}

void PreGameBonuses::CloseLoading() {
  if (loading) loading->SetActive(false);
}

int32_t PreGameBonuses::Draw(int minValue, int maxValue) {
  // Lets the public drawing methods work even when called before Start.
  if (!random) random = std::make_unique<platform::GameRandom>(platform::SeedPolicy::Next(700));
  return random->Next(minValue, maxValue);
}

void PreGameBonuses::StartDrawing() {
  // The maximum is excluded, so this gives 0, 1 or 2, an equal chance for each bonus if the source
  // is uniform.
  switch (Draw(0, 3)) {
    case 0:
      MoneyPercentBonus();
      break;
    case 1:
      AddMoneyFixedBonus();
      break;
    default:
      ScorePercentBonus();
      break;
  }
}

std::string PreGameBonuses::PrizeText(BonusKind kind, int32_t amount) {
  const std::string n = std::to_string(amount);
  switch (kind) {
    case BonusKind::MoneyPercent:
      return "+" + n + " % coins this run";
    case BonusKind::MoneyFixed:
      return "+" + n + (amount == 1 ? " coin now" : " coins now");
    case BonusKind::ScorePercent:
      return "+" + n + " % score this run";
    default:
      return kNoPrizeText;
  }
}

void PreGameBonuses::Won(BonusKind kind, int32_t amount, const std::string& logText) {
  wonKind_ = kind;
  wonAmount_ = amount;
  platform::Log::Debug("bonus screen: " + logText + std::to_string(amount));
  if (textWhatIsWon) textWhatIsWon->SetText(PrizeText(kind, amount));
}

void PreGameBonuses::MoneyPercentBonus() {
  const int32_t n = Draw(moneyPercentsBonusMin, moneyPercentsBonusMax);
  Won(BonusKind::MoneyPercent, n, "Percent Money Bonus ");
  // Assigned, not added: a second win of this kind replaces the first.
  moneyPercentsBonus = n;
  PlayerControll::needResetBonuses = false;
}

void PreGameBonuses::AddMoneyFixedBonus() {
  const int32_t n = Draw(moneyFixedBonusMin, moneyFixedBonusMax);
  Won(BonusKind::MoneyFixed, n, "Fixed Money  Bonus ");
  // Paid at once, so nothing has to last into the next run and the reset flag is left alone.
  Bank::PickUpCoin(Currency::Silver, n, true);
}

void PreGameBonuses::ScorePercentBonus() {
  const int32_t n = Draw(scorePercentsBonusMin, scorePercentsBonusMax);
  Won(BonusKind::ScorePercent, n, "Percent Score Bonus ");
  scorePercentsBonus = n;
  PlayerControll::needResetBonuses = false;
}

void PreGameBonuses::ShowStartButton() {
  if (!btnTakeAndStart) return;
  btnTakeAndStart->RemoveAllListeners();
  btnTakeAndStart->Object().SetActive(true);
  platform::Handle<PreGameBonuses> self(this);
  btnTakeAndStart->AddListener([self] {
    // A tap while the draw still spins lands it: the player sees the prize before a
    // second tap starts the run.
    if (self && self->reveal && self->reveal->Finish()) return;
    GameScenesManager::LoadGameScene();
  });
}

void PreGameBonuses::HandleShowAdResult(platform::AdResult result) {
  if (btnTakeAndStart) btnTakeAndStart->RemoveAllListeners();
  if (result == platform::AdResult::Finished) {
    StartDrawing();
    ShowStartButton();
  } else {
    ContinueWithoutReward();
  }
  CloseLoading();
}

void PreGameBonuses::ContinueWithoutReward() {
  wonKind_ = BonusKind::None;
  wonAmount_ = 0;
  platform::Log::Debug(std::string("bonus screen: ") + kNoAdsText);
  if (textWhatIsWon) textWhatIsWon->SetText(kNoPrizeText);
  if (btnTakeAndStartText) btnTakeAndStartText->SetText(kNoAdsButtonText);
  ShowStartButton();
  CloseLoading();
}

void PreGameBonuses::LoadGameBtn() {
  GameScenesManager::LoadGameScene();
}
