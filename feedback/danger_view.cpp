#include "feedback/danger_view.h"

#include <algorithm>

#include "core/constants.h"
#include "obstacles/brick.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

namespace feedback {

namespace {

platform::RectF ToView(const platform::Camera& cam, platform::Bounds2D b, float margin) {
  const platform::Vec3 lo = cam.DrawnWorldToScreen({b.min.x, b.min.y, 0});
  const platform::Vec3 hi = cam.DrawnWorldToScreen({b.max.x, b.max.y, 0});
  const platform::Vec2 a = platform::Screen::ScreenPointToView({lo.x, lo.y});
  const platform::Vec2 c = platform::Screen::ScreenPointToView({hi.x, hi.y});
  const float x0 = std::min(a.x, c.x), x1 = std::max(a.x, c.x);
  const float y0 = std::min(a.y, c.y), y1 = std::max(a.y, c.y);
  return {x0 - margin, y0 - margin, x1 - x0 + 2 * margin, y1 - y0 + 2 * margin};
}

platform::Bounds2D BoundsOf(const platform::SceneObject& o) {
  if (const auto* box = o.GetComponent<platform::BoxCollider2D>()) return box->WorldBounds();
  const platform::Vec2 p = o.Position().xy();
  return {{p.x - 0.4f, p.y - 0.4f}, {p.x + 0.4f, p.y + 0.4f}};
}

}  // namespace

void DangerViewRects(std::vector<platform::RectF>& out, float marginPx) {
  out.clear();
  const platform::Camera* cam = platform::Camera::Main();
  if (!cam) return;
  std::vector<platform::SceneObject*> found =
      platform::Engine::Current().FindWithTag(Vantorel::Constants::TAG_OBST_FIRE);
  const std::vector<platform::SceneObject*> falling =
      platform::Engine::Current().FindWithTag(Vantorel::Constants::TAG_OBST_FALLING);
  found.insert(found.end(), falling.begin(), falling.end());
  for (const platform::SceneObject* o : found) {
    if (!o->ActiveInHierarchy()) continue;
    out.push_back(ToView(*cam, BoundsOf(*o), marginPx));
    if (const Brick* brick = o->GetComponent<Brick>())
      if (const platform::SceneObject* sign = brick->wisualDangerous.Get();
          sign && sign->ActiveInHierarchy())
        out.push_back(ToView(*cam, BoundsOf(*sign), marginPx));
  }
}

bool OverlapsAny(const platform::RectF& r, const std::vector<platform::RectF>& rects) {
  for (const platform::RectF& d : rects)
    if (r.x < d.x + d.w && d.x < r.x + r.w && r.y < d.y + d.h && d.y < r.y + r.h) return true;
  return false;
}

}  // namespace feedback
