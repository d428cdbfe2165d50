#pragma once
// The score: the greatest height of the character's root in whole units, plus the score
// carried over from the life before a resurrection. ScoreManager keeps the best score in
// the stored settings ("SCORE_PREFIX"); UpdateScoreText shows the live score.
#include <cstdint>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/ui/ui_text.h"

struct ScoreManager {
  // The stored best score, 0 when none or when the stored one is negative.
  static int32_t GetMaxScore();
  static void SetMaxScore(int32_t newScore);
  // Strictly greater than the stored best.
  static bool IsNewScore(int32_t score);
  // The run's score now: scoreBeforeResurrect + maxScore truncated toward zero.
  static int32_t RunScore();
};

class UpdateScoreText : public platform::Component {
 public:
  platform::Handle<platform::UiText> scoreText;
  static void DeclareFields(platform::FieldList<UpdateScoreText>& f) {
    f.Add("scoreText", &UpdateScoreText::scoreText);
  }
  void FixedUpdate() override;
};
