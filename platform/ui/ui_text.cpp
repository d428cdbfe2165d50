#include "platform/ui/ui_text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {
struct AnchorName {
  const char* name;
  TextAnchor anchor;
  HAlign h;
  VAlign v;
};
constexpr std::array<AnchorName, 9> kAnchors{{
    {"UpperLeft", TextAnchor::UpperLeft, HAlign::Left, VAlign::Top},
    {"UpperCenter", TextAnchor::UpperCenter, HAlign::Center, VAlign::Top},
    {"UpperRight", TextAnchor::UpperRight, HAlign::Right, VAlign::Top},
    {"MiddleLeft", TextAnchor::MiddleLeft, HAlign::Left, VAlign::Middle},
    {"MiddleCenter", TextAnchor::MiddleCenter, HAlign::Center, VAlign::Middle},
    {"MiddleRight", TextAnchor::MiddleRight, HAlign::Right, VAlign::Middle},
    {"LowerLeft", TextAnchor::LowerLeft, HAlign::Left, VAlign::Bottom},
    {"LowerCenter", TextAnchor::LowerCenter, HAlign::Center, VAlign::Bottom},
    {"LowerRight", TextAnchor::LowerRight, HAlign::Right, VAlign::Bottom},
}};
}  // namespace

// The match is exact, case included. An unknown name leaves `out` untouched, so the caller keeps
// its earlier value.
bool ParseEnum(std::string_view name, TextAnchor& out) {
  for (const AnchorName& a : kAnchors) {
    if (name == a.name) {
      out = a.anchor;
      return true;
    }
  }
  return false;
}

bool ParseEnum(std::string_view name, FontFace& out) {
  if (name == "Body") out = FontFace::Body;
  else if (name == "Title") out = FontFace::Title;
  else return false;
  return true;
}

void UiText::DeclareFields(FieldList<UiText>& f) {
  f.Add("text", &UiText::text);
  f.Add("fontSize", &UiText::fontSize);
  f.Add("font", &UiText::font);
  f.Add("color", &UiText::color);
  f.Add("alignment", &UiText::alignment);
  f.Add("wrap", &UiText::wrap);
  f.Add("bestFit", &UiText::bestFit);
  f.Add("minFontSize", &UiText::minFontSize);
}

TextStyle UiText::StyleFor(const UiFrame& frame) const {
  TextStyle style;
  const float size = std::isfinite(fontSize) && fontSize > 0 ? fontSize : 0;
  style.sizePx = size * UiScale() * frame.DrawScale();
  style.face = font;
  style.color = color;
  style.color.a *= frame.alpha;
  for (const AnchorName& a : kAnchors) {
    if (a.anchor == alignment) {
      style.hAlign = a.h;
      style.vAlign = a.v;
    }
  }
  if (wrap) style.wrapWidth = frame.Drawn().w;
  return style;
}

void UiText::DrawUi(Renderer2D& r, const UiFrame& frame) {
  if (text.empty()) return;
  const TextStyle style = FittedStyle(r, frame);
  if (style.sizePx < 1 || style.color.a <= 0) return;
  r.DrawText(text, frame.Drawn(), style);
}

TextStyle UiText::FittedStyle(Renderer2D& r, const UiFrame& frame) const {
  TextStyle style = StyleFor(frame);
  const RectF box = frame.Drawn();
  if (!text.empty() && bestFit && !wrap && box.w > 0 && box.h > 0 && style.sizePx >= 1) {
    const Vec2 natural = r.MeasureText(text, style);
    // The tighter side decides, and the 1 keeps small text from growing. A 400x50 text in a 200x40
    // box gives min(1, 0.5, 0.8) = 0.5, so 32 px becomes floor(15.52) = 15.
    const float k = std::min(
        {1.0f, natural.x > 0 ? box.w / natural.x : 1.0f, natural.y > 0 ? box.h / natural.y : 1.0f});
    if (k < 1) {
      // Scaled like the font size so that the two compare in the same pixels; at least 1, or
      // DrawUi would drop the text.
      const float minPx = std::max(1.0f, minFontSize * UiScale() * frame.DrawScale());
      // Glyph widths do not scale exactly with the size: a little under the ratio fits.
      style.sizePx = std::max(minPx, std::floor(style.sizePx * k * 0.97f));
    }
  }
  return style;
}

}  // namespace platform
