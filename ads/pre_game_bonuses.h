#pragma once
// PreGameBonuses: the bonus screen ("PreGameBonuses"). When the screen starts it draws one
// of three bonuses with a source of its own, grants it at once, tells what was won and
// shows the button that starts a run:
//   - a coin percentage: that percentage of the coins picked up in the next run is added
//     in its death summary (moneyPercentsBonus);
//   - fixed coins, credited on the spot (with the money event, so the coin sound plays);
//   - a score percentage: added to the next run's score at its death (scorePercentsBonus).
// Without advertising support nothing is drawn: the screen says there is no prize (the
// log line keeps the design's "Some errors(") and its button, labelled "Play", starts a
// run without a bonus.
//
// What was won shows in the player's words ("+12 coins now", "+48 % coins this run",
// "+30 % score this run"); the log line keeps the design's ("Percent Money Bonus 48").
// While the reveal still spins, the first tap on the start button lands it instead of
// starting the run.
//
// The two percentages are static: in force for the next run (and its continuation after
// a resurrection), cleared by the player controller at the fresh run start after that.
// A percentage draw clears PlayerControll::needResetBonuses, which is how the next run
// start knows to keep them.
//
// The draw and the grant happen within the screen's first frame; a BonusReveal, when the
// scene has one, then shows the draw to the player as a short spin that lands on the win.
//
// Random source: seeded from the clock, or from --seed (salted with the frame of the
// screen's start), so that a seeded headless session replays its draws.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads/ads_service.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/random.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_text.h"

class BonusReveal;

// What a bonus screen gave.
enum class BonusKind : int32_t { None, MoneyPercent, MoneyFixed, ScorePercent };

class PreGameBonuses : public platform::Component {
 public:
  // --- designer fields ---
  platform::Handle<platform::UiText> textWhatIsWon;
  platform::Handle<platform::Button> btnTakeAndStart;
  platform::Handle<platform::UiText> btnTakeAndStartText;
  // Ranges, minimum included, maximum excluded (equal bounds give the minimum).
  int moneyPercentsBonusMin = 10;
  int moneyPercentsBonusMax = 50;
  int moneyFixedBonusMin = 5;
  int moneyFixedBonusMax = 25;
  int scorePercentsBonusMin = 5;
  int scorePercentsBonusMax = 20;
  platform::Handle<platform::SceneObject> loading;
  // Optional: shows the draw.
  platform::Handle<BonusReveal> reveal;

  // --- shared by the whole program: percent, 0 = none ---
  static inline int32_t moneyPercentsBonus = 0;
  static inline int32_t scorePercentsBonus = 0;

  static constexpr const char* kNoAdsText = "Some errors(";
  static constexpr const char* kNoAdsButtonText = "Play";
  static constexpr const char* kNoPrizeText = "No prize this time";

  // What a prize reads as on the screen.
  static std::string PrizeText(BonusKind kind, int32_t amount);

  static void DeclareFields(platform::FieldList<PreGameBonuses>& f);

  void Start() override;

  void StartLoading();
  void CloseLoading();
  void StartDrawing();
  void MoneyPercentBonus();
  void AddMoneyFixedBonus();
  void ScorePercentBonus();
  void HandleShowAdResult(platform::AdResult result);
  void ContinueWithoutReward();
  void LoadGameBtn();

  // What this screen gave, and the number drawn (0 with None).
  BonusKind WonKind() const { return wonKind_; }
  int32_t WonAmount() const { return wonAmount_; }

 private:
  // A draw in [min, max), or min when the range is empty.
  int32_t Draw(int minValue, int maxValue);
  void Won(BonusKind kind, int32_t amount, const std::string& logText);
  void ShowStartButton();

  std::unique_ptr<platform::GameRandom> random;
  BonusKind wonKind_ = BonusKind::None;
  int32_t wonAmount_ = 0;
};
