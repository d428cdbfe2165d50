// Makes the feedback layer known to content files: the layer with its palettes and
// bursts, the pop-ups, the first runs' hints and the death menu's run account.
#include "feedback/feedback_layer.h"
#include "feedback/first_run_hints.h"
#include "feedback/pop_ups.h"
#include "feedback/run_stats_text.h"
#include "platform/content.h"
#include "scenes/register.h"

namespace scenes {

void RegisterFeedbackComponents() {
  auto& r = platform::ComponentRegistry::Global();
  r.Register<FeedbackLayer>("FeedbackLayer");
  r.Register<FeedbackPalette>("FeedbackPalette");
  r.Register<FeedbackBurst>("FeedbackBurst");
  r.Register<PopUps>("PopUps");
  r.Register<FirstRunHints>("FirstRunHints");
  r.Register<RunStatsText>("RunStatsText");
}

}  // namespace scenes
