#include "core/score_manager.h"

#include <algorithm>
#include <string>

#include "core/constants.h"
#include "core/player_controll.h"
#include "platform/store/store.h"

int32_t ScoreManager::GetMaxScore() {
  // No run scores below 0; a negative stored best (a tampered file) reads as 0 and is
  // replaced by the next best score, not before.
  return std::max(0, platform::Store::Current().GetInt(Vantorel::Constants::SCORE_PREFIX));
}

void ScoreManager::SetMaxScore(int32_t newScore) {
  platform::Store::Current().SetInt(Vantorel::Constants::SCORE_PREFIX, newScore);
}

bool ScoreManager::IsNewScore(int32_t score) {
  return GetMaxScore() < score;
}

int32_t ScoreManager::RunScore() {
  return PlayerControll::scoreBeforeResurrect + static_cast<int32_t>(PlayerControll::maxScore);
}

void UpdateScoreText::FixedUpdate() {
  if (scoreText) scoreText->SetText(std::to_string(ScoreManager::RunScore()));
}
