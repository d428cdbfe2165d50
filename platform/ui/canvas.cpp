/*
 * Walks an object tree depth first and hands each object with its computed frame to a visitor.
 * Drawing, hit testing and key lookup are visitors over that one walk, so the last match of a
 * search is the element drawn on top. Enabling registers the canvas for drawing and pointer input,
 * and disabling takes both back.
 */
#include "platform/ui/canvas.h"

#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/ui/selectable.h"

namespace platform {

namespace {
void WalkFrom(SceneObject& object, const UiFrame& frame,
              const std::function<void(const Canvas::Node&)>& visit) {
  visit({&object, frame});
  // By index: a visit may not change the tree, but drawing code must never trip over a
  // reallocation either.
  const auto& children = object.Children();
  for (size_t i = 0; i < children.size(); ++i) {
    SceneObject* child = children[i];
    // The canvas test is made on children only, since the walk's own root carries a Canvas too.
    // Skipping here leaves out the child's whole subtree.
    if (child->IsDestroyed() || !child->ActiveInHierarchy() || IsCanvasRoot(*child)) continue;
    WalkFrom(*child, ChildFrame(frame, *child), visit);
  }
}

Selectable* SelectableOn(const SceneObject& o) {
  // The remembered lookup answers for most objects (none, or one that is enabled).
  Selectable* first = o.GetComponent<Selectable>();
  // A disabled first Selectable must not hide an enabled one behind it, so only in that case are
  // the components searched one by one.
  if (!first || first->Enabled()) return first;
  for (const auto& c : o.Components()) {
    if (!c->IsAlive() || !c->Enabled()) continue;
    if (auto* s = dynamic_cast<Selectable*>(c.get())) return s;
  }
  return nullptr;
}
}  // namespace

bool IsCanvasRoot(const SceneObject& object) {
  const Canvas* c = object.GetComponent<Canvas>();
  return c && c->Enabled();
}

void Canvas::DeclareFields(FieldList<Canvas>& f) {
  f.Add("sortOrder", &Canvas::sortOrder);
}

void Canvas::OnEnable() {
  AddOverlayDrawer(this);
  AddPointerLayer(this);
}

void Canvas::OnDisable() {
  RemoveOverlayDrawer(this);
  RemovePointerLayer(this);
}

void Canvas::Update() {
  UiInput::Process(GetEngine());
}

const Engine* Canvas::LayerEngine() const {
  return &GetEngine();
}

void Canvas::Walk(const std::function<void(const Node&)>& visit) const {
  SceneObject& root = Object();
  if (root.IsDestroyed() || !root.ActiveInHierarchy()) return;
  WalkFrom(root, ChildFrame(ViewFrame(), root), visit);
}

void Canvas::DrawOverlay(Renderer2D& renderer) {
  if (!IsActiveAndEnabled()) return;
  Walk([&renderer](const Node& n) {
    // Skips this object's drawing only; the walk still goes on to its children.
    if (n.frame.alpha <= 0) return;
    for (const auto& c : n.object->Components()) {
      if (!c->IsAlive() || !c->IsActiveAndEnabled()) continue;
      if (auto* g = dynamic_cast<UiGraphic*>(c.get())) g->DrawUi(renderer, n.frame);
    }
  });
}

PointerHit Canvas::HitTest(Vec2 viewPoint) {
  PointerHit best;
  Walk([&](const Node& n) {
    if (!n.frame.Drawn().Contains(viewPoint)) return;
    if (Selectable* s = SelectableOn(*n.object)) {
      // Replaces any earlier hit, as this node lies on top of it. Returning here lets the control
      // win over a UiElement on the same object.
      best = {true, s};
      return;
    }
    const UiElement* e = n.object->GetComponent<UiElement>();
    // A hit without a target: it covers a control found earlier in the walk.
    if (e && e->Enabled() && e->blocksPointer) best = {true, nullptr};
  });
  return best;
}

PointerHit Canvas::KeyTarget(Key key) {
  PointerHit best;
  Walk([&](const Node& n) {
    Selectable* s = SelectableOn(*n.object);
    // Unlike HitTest, passes over controls that are not interactable, so the key reaches a usable
    // one beneath.
    if (s && s->key.key == key && s->PointerAlive() && s->Interactable()) best = {true, s};
  });
  return best;
}

}  // namespace platform
