#pragma once
// ScrollBar: a value from 0 to 1 chosen by dragging a handle along a track.
//
// Value: always within 0..1. With `numberOfSteps` of 2 or more it snaps to that many
// evenly spaced values (11 steps: 0, 0.1, ..., 1), the nearest one, ties to the even
// step (0.25 -> 0.2, 0.75 -> 0.8); 0 or 1 means continuous. SetValue(v)
// clamps and snaps, then notifies the value-changed receivers with the new value only
// when it really changed; SetValueWithoutNotify(v) does the same silently. A value that
// is not a number is ignored.
//
// Pointer (the shared behaviour of ui_input.h): a press on the handle grabs it where it
// was pressed; a press elsewhere on the track puts the handle's centre under the
// pointer at once. While the pointer stays held the handle follows it along the track,
// even outside the bar; every change notifies. The handle's length is `size` of the
// track; it travels over the rest.
//
// Drawing: the track, then the handle (tinted by the control's state), as SVG sprites
// when given, otherwise as rounded bars in the colours.

#include <string>

#include "platform/content.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace platform {

enum class ScrollDirection : uint8_t { LeftToRight, BottomToTop };
bool ParseEnum(std::string_view name, ScrollDirection& out);
// The number of values, for the content loader's check of numbers; keep it with the enum.
constexpr int EnumValueCount(ScrollDirection) { return 2; }

class ScrollBar : public Selectable, public UiGraphic {
 public:
  float value = 0;
  // Length of the handle as a fraction of the track, 0..1.
  float size = 0.2f;
  int numberOfSteps = 0;
  ScrollDirection direction = ScrollDirection::LeftToRight;
  std::string trackSprite;
  std::string handleSprite;
  Color trackColor{0.18f, 0.2f, 0.28f, 0.85f};
  Color handleColor{1.0f, 0.82f, 0.25f, 1};
  UiEvent<float> onValueChanged;

  static void DeclareFields(FieldList<ScrollBar>& f);

  float Value() const { return value; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // `v` clamped to 0..1 and snapped to the steps.
  float Snapped(float v) const;

  // The handle's rectangle inside a track drawn at `track` (view pixels).
  RectF HandleRect(RectF track) const;

  void OnCreate() override { value = Snapped(value); }
  void OnPointerDown(Vec2 viewPoint) override;
  void OnPointerDrag(Vec2 viewPoint) override;
  void DrawUi(Renderer2D& renderer, const UiFrame& frame) override;

 private:
  // Moves the handle's centre to `viewPoint` less the grab offset.
  void MoveTo(Vec2 viewPoint);
  float HandleFraction() const;
  float grab_ = 0;  // pointer minus handle centre along the track, view pixels
};

}  // namespace platform
