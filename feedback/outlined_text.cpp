#include "feedback/outlined_text.h"

#include <algorithm>

namespace feedback {

void DrawOutlinedText(platform::Renderer2D& r, const std::string& text, platform::RectF box,
                      float sizePx, platform::Color fill, platform::Color outline) {
  platform::TextStyle style;
  style.sizePx = sizePx;
  style.hAlign = platform::HAlign::Center;
  style.vAlign = platform::VAlign::Middle;
  style.color = outline;
  const float o = std::max(1.5f, sizePx * 0.07f);
  for (const platform::Vec2 d : {platform::Vec2{-o, 0}, platform::Vec2{o, 0},
                                 platform::Vec2{0, -o}, platform::Vec2{0, o}})
    r.DrawText(text, {box.x + d.x, box.y + d.y, box.w, box.h}, style);
  style.color = fill;
  r.DrawText(text, box, style);
}

}  // namespace feedback
