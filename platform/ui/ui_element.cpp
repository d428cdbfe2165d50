#include "platform/ui/ui_element.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/scene_object.h"
#include "platform/ui/canvas.h"

namespace platform {

float UiScale() {
  return UiScaleFor(Screen::Width(), Screen::Height());
}

float UiScaleFor(int viewW, int viewH) {
  // The tighter axis wins: a 1080 x 2400 view gives min(2, 2.5) = 2.
  const float k = std::min(static_cast<float>(viewW) / kUiReferenceWidth,
                           static_cast<float>(viewH) / kUiReferenceHeight);
  // An empty view gives k = 0; the floor keeps the result positive, so callers may divide by it.
  return std::max(k, 1e-3f / kUiReferenceHeight);
}

RectF UiFrame::Drawn() const {
  const Vec2 a = ToView({layout.x, layout.y});
  const Vec2 b = ToView({layout.x + layout.w, layout.y + layout.h});
  // A negative scale mirrors the rectangle and swaps its corners, so the smaller coordinates
  // become the origin and the size stays non-negative.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

namespace {
// `r` (view pixels) less what the view's safe-area insets cover of it.
RectF SafePart(RectF r) {
  const Screen::EdgeInsets in = Screen::ViewSafeInsets();
  const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  const float left = std::max(r.x, in.left), top = std::max(r.y, in.top);
  const float right = std::min(r.x + r.w, w - in.right), bottom = std::min(r.y + r.h, h - in.bottom);
  return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}
}  // namespace

UiFrame ViewFrame() {
  UiFrame f;
  f.layout = {0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  f.pivot = f.layout.Center();
  return f;
}

UiFrame ChildFrame(const UiFrame& parent, const SceneObject& child) {
  UiFrame f;
  RectF p = parent.layout;
  const UiElement* e = child.GetComponent<UiElement>();
  if (e && e->Enabled() && e->safeArea) p = SafePart(p);
  if (e && e->Enabled()) {
    const float k = UiScale();
    // View y grows down, anchors and offsets grow up: bottom = p.y + p.h.
    const float left = p.x + e->anchorMin.x * p.w;
    const float right = p.x + e->anchorMax.x * p.w;
    const float bottom = p.y + p.h - e->anchorMin.y * p.h;
    const float top = p.y + p.h - e->anchorMax.y * p.h;
    const float w = (right - left) + e->size.x * k;
    const float h = (bottom - top) + e->size.y * k;
    const float px = left + (right - left) * e->pivot.x + e->offset.x * k;
    const float py = bottom - (bottom - top) * e->pivot.y - e->offset.y * k;
    f.layout = {px - e->pivot.x * w, py + e->pivot.y * h - h, w, h};
    f.pivot = {px, py};
    f.alpha = parent.alpha * Clamp01(e->alpha);
  } else {
    f.layout = p;
    f.pivot = p.Center();
    f.alpha = parent.alpha;
  }
  // Own scale about the pivot: drawn = M_parent(pivot + s * (q - pivot)).
  const Vec3 s = child.LocalScale();
  f.mapScale = {parent.mapScale.x * s.x, parent.mapScale.y * s.y};
  f.mapOffset = {parent.mapOffset.x + parent.mapScale.x * f.pivot.x * (1 - s.x),
                 parent.mapOffset.y + parent.mapScale.y * f.pivot.y * (1 - s.y)};
  f.angleDegrees = parent.angleDegrees - child.LocalEuler().z;
  return f;
}

UiFrame FrameOf(const SceneObject& object) {
  std::vector<const SceneObject*> chain;
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    // Pushed before the check, so the canvas object's own element and scale count as well.
    chain.push_back(o);
    if (IsCanvasRoot(*o)) break;
  }
  UiFrame f = ViewFrame();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) f = ChildFrame(f, **it);
  return f;
}

void UiElement::DeclareFields(FieldList<UiElement>& f) {
  f.Add("anchorMin", &UiElement::anchorMin);
  f.Add("anchorMax", &UiElement::anchorMax);
  f.Add("pivot", &UiElement::pivot);
  f.Add("offset", &UiElement::offset);
  f.Add("size", &UiElement::size);
  f.Add("alpha", &UiElement::alpha);
  f.Add("blocksPointer", &UiElement::blocksPointer);
  f.Add("safeArea", &UiElement::safeArea);
}

UiFrame UiElement::Frame() const {
  return FrameOf(Object());
}

Vec2 UiElement::ScreenPoint() const {
  return Screen::ViewToScreenPoint(Frame().DrawnPivot());
}

namespace {
bool g_warnedNoCamera = false;
}

Vec3 UiElement::WorldPosition() const {
  const Camera* cam = Camera::Main();
  if (!cam) {
    if (!g_warnedNoCamera) {
      Log::Error("UI world position of '" + Excerpt(Object().Path()) +
                 "' asked for without a main camera; using its transform position");
      g_warnedNoCamera = true;
    }
    return Object().Position();
  }
  g_warnedNoCamera = false;
  return cam->ScreenToWorld(Vec3{ScreenPoint(), 0});
}

Vec3 UiWorldPosition(const SceneObject& object) {
  if (const UiElement* e = object.GetComponent<UiElement>()) return e->WorldPosition();
  return object.Position();
}

}  // namespace platform
