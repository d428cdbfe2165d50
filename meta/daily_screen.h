#pragma once
// The daily climb's screen (scenes/DailyClimb.json): the day's date and theme, the day's
// best, the results of the last days and Play. Opening it (the home screen's "Daily
// climb", or a launch that starts on it) makes the day's climb the one to play
// (ClimbMode); Play starts it, the home button goes back to the ordinary climb.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/ui/ui_text.h"

class DailyScreen : public platform::Component {
 public:
  // --- designer fields ---
  platform::Handle<platform::UiText> dateText;
  platform::Handle<platform::UiText> themeText;
  platform::Handle<platform::UiText> bestText;
  // One row per kept day, today first: its date and its best ("—" when not played).
  std::vector<platform::Handle<platform::UiText>> historyDates;
  std::vector<platform::Handle<platform::UiText>> historyScores;
  // The players' names of the themes, "SceneName=Name" ("Game=Meadow"); a theme with
  // none is shown by its SceneName.
  std::vector<std::string> themeLabels;

  static void DeclareFields(platform::FieldList<DailyScreen>& f);

  // Makes the day's climb current unless one is already (a launch that starts here),
  // then fills the texts.
  void OnCreate() override;

  // The day's climb becomes the one to play; then this screen loads.
  static void Open();
  // Plays the day's climb (the screen's Play).
  void Play();

  // The name shown for `theme` by these labels.
  std::string LabelOf(const std::string& theme) const;

  static constexpr const char* kSceneName = "DailyClimb";
  static constexpr const char* kNotPlayed = "\u2014";
};
