#include "meta/daily_screen.h"

#include "meta/climb_mode.h"
#include "meta/daily_climb.h"
#include "meta/daily_results.h"
#include "meta/game_scenes_manager.h"
#include "platform/engine.h"
#include "platform/log.h"

void DailyScreen::DeclareFields(platform::FieldList<DailyScreen>& f) {
  f.Add("dateText", &DailyScreen::dateText);
  f.Add("themeText", &DailyScreen::themeText);
  f.Add("bestText", &DailyScreen::bestText);
  f.Add("historyDates", &DailyScreen::historyDates);
  f.Add("historyScores", &DailyScreen::historyScores);
  f.Add("themeLabels", &DailyScreen::themeLabels);
}

namespace {

void MakeTodaysClimbCurrent() {
  if (ClimbMode::Current().kind == ClimbKind::Daily) return;
  ClimbMode::Current() = DailyClimb::ClimbOfDay(DailyClimb::Today());
}

}  // namespace

void DailyScreen::Open() {
  MakeTodaysClimbCurrent();
  platform::Engine::Current().LoadScene(kSceneName);
}

void DailyScreen::Play() {
  MakeTodaysClimbCurrent();
  GameScenesManager::LoadGameScene();
}

std::string DailyScreen::LabelOf(const std::string& theme) const {
  return DailyClimb::LabelOf(themeLabels, theme);
}

void DailyScreen::OnCreate() {
  MakeTodaysClimbCurrent();
  const ClimbMode& climb = ClimbMode::Current();
  if (dateText) dateText->SetText(DailyClimb::DateOf(climb.day));
  if (themeText) themeText->SetText(LabelOf(climb.theme));
  const std::vector<DailyResults::DayResult> days = DailyResults::LastDays(climb.day);
  if (bestText) {
    const std::optional<int32_t> best = days.front().best;
    bestText->SetText(best ? "Today's best " + std::to_string(*best) : "Not climbed yet today");
  }
  for (size_t i = 0; i < days.size(); ++i) {
    if (i < historyDates.size() && historyDates[i])
      historyDates[i]->SetText(i == 0 ? "Today" : DailyClimb::DateOf(days[i].day));
    if (i < historyScores.size() && historyScores[i])
      historyScores[i]->SetText(days[i].best ? std::to_string(*days[i].best) : kNotPlayed);
  }
}
