#pragma once
// UiImage ("UiImage" in content files): an SVG sprite, or a plain coloured box when no
// sprite is given, filling its object's UI rectangle.
//
// Colour: `color` (a tint; its alpha fades the image) times the state tint of a control
// on the same object (so an Image is a button's face) times the element alpha.
// `fillAmount` below 1 shows only that fraction of the image from the left (progress
// bars, countdowns). `preserveAspect` keeps the SVG's aspect inside the rectangle;
// otherwise it is stretched to fill it. `cornerRadius` (reference pixels) rounds a plain
// box. The object's z rotation turns the drawing about the rectangle's centre.

#include <string>

#include "platform/content.h"
#include "platform/ui/canvas.h"

namespace platform {

class UiImage : public Component, public UiGraphic {
 public:
  std::string sprite;
  Color color{};
  bool preserveAspect = false;
  float fillAmount = 1;
  float cornerRadius = 0;

  static void DeclareFields(FieldList<UiImage>& f);

  // The colour it draws with now (tint, control state), before the element alpha.
  Color EffectiveColor() const;
  void DrawUi(Renderer2D& renderer, const UiFrame& frame) override;
};

}  // namespace platform
