#pragma once
// UI layout: where a UI object sits in the view.
//
// The UI is designed for a 540 x 960 reference view. A UiElement places its object
// inside its parent's rectangle (the whole view for an object under no UI parent, or for
// the object that carries the Canvas):
//   - anchorMin / anchorMax: corners of the anchor box, as fractions 0..1 of the
//     parent's rectangle, measured from its BOTTOM-LEFT corner (y up, like screen
//     points). Equal anchors pin the element to one point (e.g. (1, 1) = top-right);
//     different anchors stretch it with the parent.
//   - size: the element's size in reference pixels where the anchors coincide; where
//     they differ it is added to the anchor box's span (0 = exactly the span).
//   - offset: where the pivot sits, in reference pixels (y up), from the point of the
//     anchor box that the pivot names.
//   - pivot: the element's own reference point, 0..1 from its bottom-left corner; it is
//     the centre of the object's scale and the element's world position.
// Reference pixels become view pixels through UiScale(), the largest factor at which the
// whole 540 x 960 reference fits the view (the smaller of width / 540 and height / 960),
// so a layout looks the same at every size: at 1080 x 1920 every offset and size doubles.
// On a view of another shape the anchors spread the elements to its edges and corners
// (a 20:9 phone: the top pills at its top corners, the panels in its middle) while the
// elements keep their size.
//
// The object's transform: its local scale (x, y) scales the element and its children
// about the pivot (what scale tweens use); its local z rotation turns the element's own
// drawing (children are not turned). The transform's position is not used by the UI.
// An object under a canvas without a UiElement takes its parent's rectangle.
//
// Every element has a world position (WorldPosition): its pivot as drawn, taken through
// the main camera, so a coin in the world can fly to the money display.

#include "platform/component.h"
#include "platform/content.h"
#include "platform/math.h"
#include "platform/render/renderer2d.h"

namespace platform {

class SceneObject;

// The reference layout, in reference pixels.
inline constexpr float kUiReferenceWidth = 540.0f;
inline constexpr float kUiReferenceHeight = 960.0f;

// View pixels per reference pixel: UiScaleFor the view's size (the same as
// Renderer2D::UiScale() while drawing). Never 0: an empty view gives a tiny scale.
float UiScale();
// min(viewW / 540, viewH / 960), never 0.
float UiScaleFor(int viewW, int viewH);

// Where an element lies in the view. `layout` is its rectangle before its own scale (the
// rectangle its children are laid out in); `mapScale` and `mapOffset` take a layout
// point to where it is drawn: drawn = mapOffset + mapScale * layout (per axis). All in
// view pixels (origin top-left, y down).
struct UiFrame {
  RectF layout;
  Vec2 pivot;  // in layout pixels
  Vec2 mapScale{1, 1};
  Vec2 mapOffset{0, 0};
  // Product of the alphas of the element and its ancestors, 0..1.
  float alpha = 1;
  // The element's drawing turn, clockwise on screen, degrees.
  float angleDegrees = 0;

  Vec2 ToView(Vec2 layoutPoint) const {
    return {mapOffset.x + mapScale.x * layoutPoint.x, mapOffset.y + mapScale.y * layoutPoint.y};
  }
  // The rectangle as drawn and hit, in view pixels.
  RectF Drawn() const;
  Vec2 DrawnPivot() const { return ToView(pivot); }
  // The vertical scale from layout to drawn pixels (for font sizes).
  float DrawScale() const { return mapScale.y < 0 ? -mapScale.y : mapScale.y; }
};

// The whole view, unscaled: the frame of everything that has no UI parent.
UiFrame ViewFrame();
// The frame of `child` inside `parent`: through the child's UiElement if it has an
// enabled one, else the parent's rectangle; then the child's own scale, alpha and turn.
UiFrame ChildFrame(const UiFrame& parent, const SceneObject& child);

class UiElement : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 offset{0, 0};
  Vec2 size{100, 100};
  // Multiplies the alpha of everything the element and its children draw (fades). It
  // does not change what the pointer hits.
  float alpha = 1;
  // Takes the pointer over the element even without a control on it, so that presses
  // on a panel's background do not reach the buttons below it.
  bool blocksPointer = false;
  // Lays the element out in its parent's rectangle less what the view's safe-area insets
  // cover of it (Screen::ViewSafeInsets: a phone's notch and rounded corners), so that
  // the controls and read-outs inside it stay where a finger and an eye reach them.
  bool safeArea = false;

  static void DeclareFields(FieldList<UiElement>& f);

  // The element's frame now, composed from the view down through its UI ancestors (up to
  // and including the nearest object that carries a Canvas).
  UiFrame Frame() const;
  // The rectangle as drawn, in view pixels.
  RectF ViewRect() const { return Frame().Drawn(); }
  // The pivot as drawn, in screen points (origin bottom-left, y up).
  Vec2 ScreenPoint() const;
  // The pivot as drawn, on the world plane z = 0 through the main camera. Without a main
  // camera: the object's transform position, and one error line in the log.
  Vec3 WorldPosition() const;
};

// The world position of any object: a UI element's WorldPosition(), or the transform
// position of an object without a UiElement. What flying coins aim at.
Vec3 UiWorldPosition(const SceneObject& object);

// The frame of any object (ViewFrame() composed down its UI chain).
UiFrame FrameOf(const SceneObject& object);

}  // namespace platform
