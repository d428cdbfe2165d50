#pragma once
// An SVG's own size, read from the numbers of its root element, never by rasterising it.
//
// Contract:
// - The size is the root <svg> element's width and height in pixels at 96 per inch, as
//   the rasteriser (SDL_image's nanosvg) takes them: a plain number or px as is, pt, pc,
//   mm, cm and in converted, each side rounded up to whole pixels (the surface the
//   rasteriser would make at scale 1). A side that is missing or a percentage (of no
//   viewport) is the viewBox's (its third or fourth number), as the rasteriser does.
// - Refused, with a problem that says why and quotes the file's text as an excerpt: no
//   <svg> root element; a side in em or ex (a font size the root does not have), in an
//   unknown unit, not a number, 0 or negative; a side neither stated nor given by a
//   viewBox; and any side beyond kMaxSvgSide pixels. A size so big (20000pt) could only
//   be rasterised at a cost of gigabytes, and learning it by rasterising did just that.
// - The cost is linear in the length of the root element's tag, whatever the file holds.

#include <optional>
#include <string>
#include <string_view>

#include "platform/math.h"

namespace platform {

// Largest side an SVG may state, in pixels: twice the largest raster drawn (4096), four
// times the largest shipped art.
inline constexpr float kMaxSvgSide = 8192.0f;

struct SvgSize {
  std::optional<Vec2> size;  // whole pixels, 1 .. kMaxSvgSide a side
  std::string problem;       // set when size is empty: why the file states no usable size
};

SvgSize ReadSvgSize(std::string_view svg);

}  // namespace platform
