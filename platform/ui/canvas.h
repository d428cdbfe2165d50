#pragma once
// Canvas: the root of a UI tree. It draws the tree over the world and is the pointer
// layer of the tree's controls.
//
// The tree is the Canvas's object and its descendants, visited depth first in child
// order, parents before children; objects not active in the hierarchy are skipped with
// everything below them, and so is a child object with an enabled Canvas of its own (it
// draws itself, in its own order). Drawing follows this order, so later siblings and
// children lie on top; the pointer hits the element drawn last under it.
//
// Drawing order among overlays: `sortOrder` (higher on top). The ad overlay draws above
// every canvas. A Canvas registers as an overlay drawer and a pointer layer while it is
// active and enabled.
//
// Input: every active Canvas runs UiInput::Process from its Update (frame update stage),
// which handles the pointer and key bindings once per frame for all canvases. Updates
// run at time scale 0 too, so the pause menu works while the game stands still.

#include <functional>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/render/renderer2d.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_input.h"

namespace platform {

// A component that draws itself in a canvas: Image, Text, ScrollBar.
class UiGraphic {
 public:
  virtual ~UiGraphic() = default;
  // `frame` is the object's frame; the renderer is valid only during the call.
  virtual void DrawUi(Renderer2D& renderer, const UiFrame& frame) = 0;
};

class Canvas : public Component, public OverlayDrawer, public PointerLayer {
 public:
  int sortOrder = 0;

  static void DeclareFields(FieldList<Canvas>& f);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // One visited object with its frame.
  struct Node {
    SceneObject* object;
    UiFrame frame;
  };
  // Visits the tree in drawing order (see above).
  void Walk(const std::function<void(const Node&)>& visit) const;

  // --- OverlayDrawer ---
  void DrawOverlay(Renderer2D& renderer) override;
  int OverlayOrder() const override { return sortOrder; }

  // --- PointerLayer ---
  const Engine* LayerEngine() const override;
  int PointerOrder() const override { return sortOrder; }
  PointerHit HitTest(Vec2 viewPoint) override;
  PointerHit KeyTarget(Key key) override;
};

// Whether `object` carries an enabled Canvas (a tree root of its own).
bool IsCanvasRoot(const SceneObject& object);

}  // namespace platform
