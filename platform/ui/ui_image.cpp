/*
 * Draws a tinted sprite or a plain box into the rectangle of the frame it is handed. The tint is
 * worked out anew at each draw from the image's colour and a control on the same object, then
 * multiplied by the frame's alpha.
 */
#include "platform/ui/ui_image.h"

#include <cmath>

#include "platform/scene_object.h"
#include "platform/ui/selectable.h"

namespace platform {

void UiImage::DeclareFields(FieldList<UiImage>& f) {
  f.Add("sprite", &UiImage::sprite);
  f.Add("color", &UiImage::color);
  f.Add("preserveAspect", &UiImage::preserveAspect);
  f.Add("fillAmount", &UiImage::fillAmount);
  f.Add("cornerRadius", &UiImage::cornerRadius);
}

Color UiImage::EffectiveColor() const {
  Color c = color;
  for (const auto& comp : Object().Components()) {
    if (!comp->IsAlive() || !comp->Enabled()) continue;
    if (auto* s = dynamic_cast<const Selectable*>(comp.get())) {
      c = MultiplyColor(c, s->StateColor());
      // The first live, enabled Selectable decides; further ones do not tint.
      break;
    }
  }
  return c;
}

void UiImage::DrawUi(Renderer2D& r, const UiFrame& frame) {
  const RectF rect = frame.Drawn();
  // A NaN or infinite fill draws the whole image.
  const float fill = std::isfinite(fillAmount) ? Clamp01(fillAmount) : 1.0f;
  if (fill <= 0 || rect.w <= 0 || rect.h <= 0) return;
  Color c = EffectiveColor();
  c.a *= frame.alpha;
  if (c.a <= 0) return;
  const bool clipped = fill < 1;
  // Clipping cuts the image and does not squeeze it: 200 pixels at 0.25 show the left 50. No path
  // may return before the matching PopClip.
  if (clipped) r.PushClip({rect.x, rect.y, rect.w * fill, rect.h});
  if (sprite.empty()) {
    const float radius = cornerRadius * UiScale() * frame.DrawScale();
    if (radius > 0) {
      r.FillRoundedRect(rect, radius, c);
    } else {
      r.FillRect(rect, c);
    }
  } else {
    SpriteStyle style;
    style.tint = c;
    style.fit = preserveAspect ? SpriteFit::Contain : SpriteFit::Stretch;
    style.angleDegrees = frame.angleDegrees;
    r.DrawSprite(sprite, rect, style);
  }
  if (clipped) r.PopClip();
}

}  // namespace platform
