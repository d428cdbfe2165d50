#include "meta/daily_button.h"

#include "meta/daily_climb.h"

void DailyButton::DeclareFields(platform::FieldList<DailyButton>& f) {
  f.Add("themeText", &DailyButton::themeText);
  f.Add("themeLabels", &DailyButton::themeLabels);
}

void DailyButton::OnCreate() {
  if (!themeText) return;
  const int64_t day = DailyClimb::DayToShow();
  themeText->SetText(DailyClimb::LabelOf(themeLabels, std::string(NameOf(DailyClimb::ThemeOfDay(day)))));
}
