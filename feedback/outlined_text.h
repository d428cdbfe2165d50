#pragma once
// Text over the play area that reads on any backdrop: centred in `box`, drawn in `outline`
// four times a few pixels out (7 % of the size, at least 1.5 px), then in `fill` on top.
// The pop-ups, the banners and the ghost's label share it.
#include <string>

#include "platform/render/renderer2d.h"

namespace feedback {

void DrawOutlinedText(platform::Renderer2D& r, const std::string& text, platform::RectF box,
                      float sizePx, platform::Color fill, platform::Color outline);

}  // namespace feedback
