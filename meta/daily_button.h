#pragma once
// The home screen's way into the daily climb: the button names the day's theme, so the
// player sees which climb today's is before opening it. Naming it draws nothing (the day
// is peeked, DailyClimb::DayToShow): a launch's record and every seeded run stay as they
// are. The button's press is GameScenesManager.OpenDailyClimb.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/ui/ui_text.h"

class DailyButton : public platform::Component {
 public:
  // --- designer fields ---
  platform::Handle<platform::UiText> themeText;
  // The players' names of the themes, "SceneName=Name" as on the daily screen.
  std::vector<std::string> themeLabels;

  static void DeclareFields(platform::FieldList<DailyButton>& f);

  void OnCreate() override;
};
