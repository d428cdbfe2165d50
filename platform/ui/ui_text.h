#pragma once
// UiText ("UiText" in content files): a label drawn in its object's UI rectangle with
// the bundled font.
//
// `font` is the face: "Body" (default) or "Title" (headings and the game's name).
// `fontSize` is in reference pixels (scaled with the view like every UI size, and with
// the object's scale). `alignment` places the text in the rectangle: "UpperLeft",
// "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter" (default), "MiddleRight",
// "LowerLeft", "LowerCenter", "LowerRight". With `wrap` the lines break at word
// boundaries to fit the rectangle's width; a '\n' always breaks a line. With `bestFit`
// (and no `wrap`) a text too big for the rectangle is drawn smaller until it fits, down
// to `minFontSize`; texts that fit keep `fontSize`. Text that still does not fit
// overflows the rectangle rather than vanishing.

#include <string>
#include <string_view>

#include "platform/content.h"
#include "platform/ui/canvas.h"

namespace platform {

enum class TextAnchor : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
bool ParseEnum(std::string_view name, TextAnchor& out);
// The number of values, for the content loader's check of numbers; keep it with the enum.
constexpr int EnumValueCount(TextAnchor) { return 9; }
bool ParseEnum(std::string_view name, FontFace& out);
constexpr int EnumValueCount(FontFace) { return 2; }

class UiText : public Component, public UiGraphic {
 public:
  std::string text;
  float fontSize = 32;
  FontFace font = FontFace::Body;
  Color color{};
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = false;
  bool bestFit = false;
  float minFontSize = 10;

  static void DeclareFields(FieldList<UiText>& f);

  const std::string& Text() const { return text; }
  void SetText(std::string value) { text = std::move(value); }

  // The renderer's style for drawing in `frame` (size scaled with the view and the frame).
  TextStyle StyleFor(const UiFrame& frame) const;
  // The style the text is drawn with in `frame`: StyleFor, made smaller by `bestFit`
  // where the text would not fit the rectangle.
  TextStyle FittedStyle(Renderer2D& renderer, const UiFrame& frame) const;
  void DrawUi(Renderer2D& renderer, const UiFrame& frame) override;
};

}  // namespace platform
