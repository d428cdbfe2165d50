#pragma once
// Panel: a part of the UI that is shown and hidden as a whole. Shown means its object is
// active; Show() and Hide() are plain activity changes unless a slide is set.
//
// Slide (`slideFrom`: "Left", "Right", "Top", "Bottom"; "None" by default): Show()
// activates the panel with its offset moved one view width (or height) towards that
// side and slides it to its resting offset; Hide() slides it back out and then
// deactivates it. Both take `slideSeconds` of unscaled time, so they run while the game
// is paused. Show() during a slide-out (or Hide() during a slide-in) turns the motion
// around from where the panel is. The resting offset is the UiElement's offset at the
// first Show() or Hide(); the slide needs a UiElement on the same object.
//
// Bound in content files as "Panel.Show", "Panel.Hide", "Panel.Toggle".

#include <cstdint>
#include <string_view>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/math.h"
#include "platform/routine.h"

namespace platform {

enum class PanelSlide : uint8_t { None, Left, Right, Top, Bottom };
bool ParseEnum(std::string_view name, PanelSlide& out);
// The number of values, for the content loader's check of numbers; keep it with the enum.
constexpr int EnumValueCount(PanelSlide) { return 5; }

class Panel : public Component {
 public:
  PanelSlide slideFrom = PanelSlide::None;
  float slideSeconds = 0.25f;

  static void DeclareFields(FieldList<Panel>& f);

  void Show();
  void Hide();
  void OnDisable() override;
  void Toggle();
  // Active and not on its way out.
  bool IsShown() const;
  bool IsSliding() const { return slide_.IsRunning(); }

 private:
  bool SlideReady();
  Vec2 OffscreenOffset() const;

  RoutineHandle slide_;
  bool hiding_ = false;
  bool hasRest_ = false;
  Vec2 rest_{};
};

}  // namespace platform
