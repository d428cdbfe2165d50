/*
 * Puts the stored best score, after a prefix, into a text label whenever the component is enabled;
 * with no label set it does nothing.
 */
#include "scenes/menu_components.h"

#include "core/score_manager.h"

namespace scenes {

void BestScoreLabel::DeclareFields(platform::FieldList<BestScoreLabel>& f) {
  f.Add("label", &BestScoreLabel::label);
  f.Add("prefix", &BestScoreLabel::prefix);
}

void BestScoreLabel::OnEnable() {
  if (label) label->SetText(prefix + std::to_string(ScoreManager::GetMaxScore()));
}

void RegisterMenuComponents() {
  platform::ComponentRegistry::Global().Register<BestScoreLabel>("BestScoreLabel");
}

}  // namespace scenes
