#pragma once
// RunStatsText: the death menu's account of the run, under its score: the height
// climbed, the coins taken, the best score, and how the run ended ("Fell out of view",
// or the danger that caught her). Filled in the frame of the death, after the death
// menu has stored a new best; "New best" itself is the death menu's congratulation.
#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/ui/ui_text.h"

class PlayerControll;
namespace platform {
class SceneObject;
}

class RunStatsText : public platform::Component {
 public:
  platform::Handle<platform::UiText> statsText;
  platform::Handle<platform::UiText> causeText;
  std::string fellText = "Fell out of view";
  // Followed by the danger's name ("Caught by the imp").
  std::string caughtText = "Caught by the ";

  static void DeclareFields(platform::FieldList<RunStatsText>& f);
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  void OnPlayerIsDead(PlayerControll& player);
  void OnKilledBy(const platform::SceneObject& obstacle);

  // A danger's object name as a player reads it: "HellImp(Clone)" -> "imp" (words split
  // at capitals, a leading theme word and anything from a bracket on left out).
  static std::string DangerName(const std::string& objectName);

 private:
  bool subscribed_ = false;
  bool pending_ = false;
  int32_t height_ = 0;
  int32_t coins_ = 0;
  std::string cause_;
};
