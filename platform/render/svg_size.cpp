#include "platform/render/svg_size.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <tuple>

#include "platform/log.h"

namespace platform {
namespace {

constexpr size_t kQuoteChars = 40;  // of a value quoted in a problem

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The text of the root element's tag after "<svg" up to its closing '>' (one outside a
// quoted value), or empty when there is none.
std::optional<std::string_view> RootTag(std::string_view svg) {
  for (size_t at = svg.find("<svg"); at != std::string_view::npos; at = svg.find("<svg", at + 4)) {
    const size_t after = at + 4;
    if (after < svg.size() && !IsSpace(svg[after]) && svg[after] != '>' && svg[after] != '/')
      continue;  // "<svgfoo"
    char quote = 0;
    for (size_t i = after; i < svg.size(); ++i) {
      const char c = svg[i];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        return svg.substr(after, i - after);
      }
    }
    return std::nullopt;
  }
  return std::nullopt;
}

struct RootAttributes {
  std::optional<std::string_view> width, height, viewBox;
};

// The tag's attributes that say a size; a later one of the same name wins, as in the
// rasteriser. Every step takes at least one character, so any text ends the walk.
RootAttributes ReadAttributes(std::string_view tag) {
  RootAttributes out;
  size_t i = 0;
  while (i < tag.size()) {
    if (IsSpace(tag[i]) || tag[i] == '/') {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < tag.size() && !IsSpace(tag[j]) && tag[j] != '=' && tag[j] != '/') ++j;
    const std::string_view name = tag.substr(i, j - i);
    i = j;
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    std::string_view value;
    if (i < tag.size() && tag[i] == '=') {
      ++i;
      while (i < tag.size() && IsSpace(tag[i])) ++i;
      if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
        const size_t end = tag.find(tag[i], i + 1);
        const size_t stop = end == std::string_view::npos ? tag.size() : end;
        value = tag.substr(i + 1, stop - i - 1);
        i = stop + 1;
      } else {
        const size_t start = i;
        while (i < tag.size() && !IsSpace(tag[i])) ++i;
        value = tag.substr(start, i - start);
      }
    } else if (name.empty()) {
      ++i;  // a stray '='
    }
    if (name == "width") out.width = value;
    if (name == "height") out.height = value;
    if (name == "viewBox") out.viewBox = value;
  }
  return out;
}

// A number as SVG writes one: an optional sign, digits with an optional fraction (or a
// fraction alone), an optional exponent. Reads from text[*at]; advances *at past it.
std::optional<float> Number(std::string_view text, size_t* at) {
  size_t i = *at;
  const size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t digits = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  bool any = i > digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    const size_t fraction = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    any = any || i > fraction;
  }
  if (!any) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    const size_t exponent = e;
    while (e < text.size() && IsDigit(text[e])) ++e;
    if (e > exponent) i = e;  // "2em": the 'e' is the unit's
  }
  // from_chars reads no '+'. Read as a double, so that a number beyond the float range
  // is still known for how big it is.
  const size_t from = text[start] == '+' ? start + 1 : start;
  double d = 0;
  const auto [ptr, ec] = std::from_chars(text.data() + from, text.data() + i, d);
  if (ptr != text.data() + i || (ec != std::errc() && ec != std::errc::result_out_of_range))
    return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Beyond a double: huge when a digit before the point is not 0 or the exponent is
    // positive, else tiny. Either is refused, as too big or as not above 0.
    bool huge = false;
    for (size_t k = from; k < i && text[k] != '.' && text[k] != 'e' && text[k] != 'E'; ++k)
      huge = huge || (text[k] >= '1' && text[k] <= '9');
    const size_t e = text.find_first_of("eE", from);
    if (e < i) huge = e + 1 < i && text[e + 1] != '-';
    d = huge ? HUGE_VAL : 0.0;
    if (text[start] == '-') d = -d;
  }
  // Within the float range the conversion is defined; beyond it, an infinity.
  float v = 0;
  if (std::fabs(d) <= std::numeric_limits<float>::max()) {
    v = static_cast<float>(d);
  } else {
    v = d < 0 ? -HUGE_VALF : HUGE_VALF;
  }
  *at = i;
  return v;
}

// One side: pixels, or "take the viewBox's", or a problem.
struct Side {
  std::optional<float> pixels;
  bool fromViewBox = false;
  std::string problem;
};

Side ReadSide(std::string_view value, const char* name) {
  const std::string quoted = std::string("its ") + name + " '" + Excerpt(value, kQuoteChars) + "'";
  size_t at = 0;
  const std::optional<float> v = Number(value, &at);
  if (!v) {
    return {std::nullopt, false,
            quoted + " is not a length (a number, optionally px, pt, pc, mm, cm, in or %)"};
  }
  const std::string_view unit = value.substr(at);
  float px = 0;
  if (unit.empty() || unit == "px") {
    px = *v;
  } else if (unit == "pt") {
    px = *v / 72.0f * 96.0f;
  } else if (unit == "pc") {
    px = *v / 6.0f * 96.0f;
  } else if (unit == "mm") {
    px = *v / 25.4f * 96.0f;
  } else if (unit == "cm") {
    px = *v / 2.54f * 96.0f;
  } else if (unit == "in") {
    px = *v * 96.0f;
  } else if (unit == "%") {
    return {std::nullopt, true, {}};
  } else if (unit == "em" || unit == "ex") {
    return {std::nullopt, false,
            quoted + " is relative to a font size, which the root element does not have"};
  } else {
    return {std::nullopt, false,
            quoted + " is in an unknown unit (px, pt, pc, mm, cm, in or % are read)"};
  }
  if (!(px > 0)) return {std::nullopt, false, quoted + " is not above 0"};
  const float side = std::ceil(px);
  if (!(side <= kMaxSvgSide)) {
    std::string size = std::isfinite(side) && side < 1e12f
                           ? " is " + std::to_string(static_cast<long long>(side)) + " px,"
                           : " is";
    return {std::nullopt, false,
            quoted + size + " beyond " + std::to_string(static_cast<int>(kMaxSvgSide)) +
                " px a side"};
  }
  return {side, false, {}};
}

// The viewBox's width and height (its third and fourth numbers), or a problem.
SvgSize ReadViewBox(std::string_view value, bool needWidth, bool needHeight) {
  const std::string quoted = "its viewBox '" + Excerpt(value, kQuoteChars) + "'";
  float numbers[4] = {};
  size_t at = 0;
  for (float& n : numbers) {
    while (at < value.size() && (IsSpace(value[at]) || value[at] == ',')) ++at;
    const std::optional<float> v = Number(value, &at);
    if (!v) return {std::nullopt, quoted + " is not four numbers"};
    n = *v;
  }
  Vec2 size{std::ceil(numbers[2]), std::ceil(numbers[3])};
  for (const auto& [need, side, name] :
       {std::tuple{needWidth, size.x, "width"}, std::tuple{needHeight, size.y, "height"}}) {
    if (!need) continue;
    if (!(side > 0)) return {std::nullopt, quoted + " gives a " + name + " that is not above 0"};
    if (!(side <= kMaxSvgSide)) {
      return {std::nullopt, quoted + " gives a " + name + " beyond " +
                                std::to_string(static_cast<int>(kMaxSvgSide)) + " px"};
    }
  }
  return {size, {}};
}

}  // namespace

SvgSize ReadSvgSize(std::string_view svg) {
  const std::optional<std::string_view> tag = RootTag(svg);
  if (!tag) return {std::nullopt, "no <svg> root element"};
  const RootAttributes a = ReadAttributes(*tag);
  Side width, height;
  width.fromViewBox = !a.width;
  height.fromViewBox = !a.height;
  if (a.width) width = ReadSide(*a.width, "width");
  if (!width.pixels && !width.fromViewBox) return {std::nullopt, width.problem};
  if (a.height) height = ReadSide(*a.height, "height");
  if (!height.pixels && !height.fromViewBox) return {std::nullopt, height.problem};
  Vec2 size{width.pixels.value_or(0), height.pixels.value_or(0)};
  if (width.fromViewBox || height.fromViewBox) {
    if (!a.viewBox) {
      return {std::nullopt, std::string("it states no ") +
                                (width.fromViewBox ? "width" : "height") +
                                " in pixels, and no viewBox to take it from"};
    }
    const SvgSize box = ReadViewBox(*a.viewBox, width.fromViewBox, height.fromViewBox);
    if (!box.size) return box;
    if (width.fromViewBox) size.x = box.size->x;
    if (height.fromViewBox) size.y = box.size->y;
  }
  return {size, {}};
}

}  // namespace platform
