#include "core/score_manager.h"

#include <string>

#include "core/constants.h"
#include "core/player_controll.h"
#include "platform/store/store.h"

int32_t ScoreManager::GetMaxScore() {
  return platform::Store::Current().GetInt(Vantorel::Constants::SCORE_PREFIX);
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
