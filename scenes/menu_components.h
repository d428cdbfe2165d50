#pragma once
// Small display components of the menu scenes.
#include <string>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/ui/ui_text.h"

namespace scenes {

// Shows the stored best score as `prefix` + the number when enabled.
class BestScoreLabel : public platform::Component {
 public:
  platform::Handle<platform::UiText> label;
  std::string prefix = "Best ";
  static void DeclareFields(platform::FieldList<BestScoreLabel>& f);
  void OnEnable() override;
};

void RegisterMenuComponents();

}  // namespace scenes
