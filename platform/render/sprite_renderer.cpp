/*
 * Keeps a process-wide list of enabled renderers, sorts those of one engine for drawing, and turns
 * each object's transform into a rectangle in view pixels. A renderer joins the list when enabled
 * and leaves it when disabled or destroyed. Draw checks its input, asks Place for the drawn
 * position, size and angle, and hands the result to Renderer2D with the combined tint. Place also
 * advances the renderer's own drawing state, although it is const.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/scene_object.h"

namespace platform {

namespace {
// Enabled renderers. Raw pointers: a renderer leaves the list when it is disabled and,
// at the latest, when it is destroyed.
std::vector<WorldRenderer*>& Listed() {
  // Built on first use, so it exists however early the first renderer is enabled.
  static std::vector<WorldRenderer*> list;
  return list;
}
uint64_t g_enableSequence = 0;
}  // namespace

WorldRenderer::~WorldRenderer() {
  Unlist();
}

void WorldRenderer::OnEnable() {
  // Enabling again takes a new number, which moves the renderer behind others of equal order and
  // depth. The listed_ check keeps it from being entered, and so drawn, twice.
  enableSequence_ = ++g_enableSequence;
  if (!listed_) {
    Listed().push_back(this);
    listed_ = true;
  }
}

void WorldRenderer::OnDisable() {
  Unlist();
}

void WorldRenderer::Unlist() {
  if (!listed_) return;
  auto& list = Listed();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  listed_ = false;
}

Material* WorldRenderer::OwnMaterial() {
  if (!own_) {
    // The copy stays at the same address for later calls, and from here on ActiveMaterial ignores
    // a newly set shared material.
    own_ = std::make_unique<Material>(*SharedMaterial());
    own_->name += " (Instance)";
  }
  return own_.get();
}

std::vector<WorldRenderer*> WorldRenderer::DrawList(const Engine& engine) {
  // The list spans all engines, so entries of other engines are filtered out here.
  std::vector<WorldRenderer*> out;
  out.reserve(Listed().size());
  for (WorldRenderer* r : Listed())
    if (&r->GetEngine() == &engine && r->IsActiveAndEnabled()) out.push_back(r);
  struct Key {
    int order;
    float z;
    uint64_t seq;
  };
  // Keys are read once before sorting, so the comparison does not fetch world positions again.
  // With (order 0, z 5), (order 0, z 2) and (order 1, z 9), the drawing order is z 5, z 2, z 9.
  std::vector<std::pair<Key, WorldRenderer*>> keyed;
  keyed.reserve(out.size());
  for (WorldRenderer* r : out)
    keyed.push_back({{r->sortingOrder, r->Object().Position().z, r->enableSequence_}, r});
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.first.order != b.first.order) return a.first.order < b.first.order;
    if (a.first.z != b.first.z) return a.first.z > b.first.z;  // farther first
    return a.first.seq < b.first.seq;
  });
  for (size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].second;
  return out;
}

WorldRenderer::Placement WorldRenderer::Place(const Camera& camera, Vec2 localSize,
                                              Vec2 textureOffset) const {
  const SceneObject& o = Object();
  const Affine& m = o.WorldMatrix();
  Placement p;
  const Vec2 followed = TrackedPosition(o);
  const DrawnPose drawn =
      track_.Update(GetEngine().GetTime(), {followed, textureOffset}, o.TeleportStamp());
  // The matrix position is shifted by the gap between the drawn and the tracked position: with
  // m.t.x 10, tracked 4 and drawn 3.5, the object shows at 9.5.
  lastDrawn_ = {m.t.xy() + (drawn.position - followed), drawn.textureOffset};
  const Vec3 screen =
      camera.DrawnWorldToScreen({lastDrawn_.position.x, lastDrawn_.position.y, m.t.z});
  p.center = Screen::ScreenPointToView({screen.x, screen.y});
  p.textureOffset = drawn.textureOffset;
  // Lengths of the object's axes as the camera sees them (a quarter spin about y
  // shows a sprite edge-on).
  const float sx = std::hypot(m.c0.x, m.c0.y), sy = std::hypot(m.c1.x, m.c1.y);
  const float ppu = camera.PixelsPerUnit();
  p.size = {localSize.x * sx * ppu, localSize.y * sy * ppu};
  // A negative determinant means one axis is reversed; two reversed axes cancel out and do not
  // count as mirrored.
  p.mirrored = (m.c0.x * m.c1.y - m.c0.y * m.c1.x) < 0;
  p.angleDegrees = -o.WorldAngleZ();  // world turns counter-clockwise, the screen clockwise
  return p;
}

Color WorldRenderer::Tint() const {
  const Color m = ActiveMaterial()->color;
  return {color.r * m.r, color.g * m.g, color.b * m.b, color.a * m.a};
}

void SpriteRenderer::DeclareFields(FieldList<SpriteRenderer>& f) {
  DeclareCommonFields(f);
  f.Add("flipX", &SpriteRenderer::flipX);
  f.Add("flipY", &SpriteRenderer::flipY);
  f.Add("coverView", &SpriteRenderer::coverView);
}

void SpriteRenderer::Draw(Renderer2D& renderer, const Camera& camera) {
  if (sprite.empty()) return;
  const Vec2 natural = renderer.SpriteSize(sprite);
  if (natural.x <= 0 || natural.y <= 0) return;
  // A backdrop bypasses Place, so LastDrawnPose is not updated on this path.
  if (coverView) {
    const float w = static_cast<float>(renderer.ViewWidth());
    const float h = static_cast<float>(renderer.ViewHeight());
    // The larger ratio covers both sides. Art of 100 x 200 in a 540 x 960 view gets k = 5.4 and is
    // drawn 540 x 1080 from y = -60, losing 60 pixels at top and bottom.
    const float k = std::max(w / natural.x, h / natural.y);
    SpriteStyle style;
    style.tint = Tint();
    style.fit = SpriteFit::Stretch;
    style.flipX = flipX;
    style.flipY = flipY;
    const Vec2 drawn{natural.x * k, natural.y * k};
    renderer.DrawSprite(sprite, {(w - drawn.x) * 0.5f, (h - drawn.y) * 0.5f, drawn.x, drawn.y},
                        style);
    return;
  }
  // Written as a negated comparison so that NaN is rejected too.
  if (!(size.x > 0) || !(size.y > 0)) return;
  // Fit the art into `size` keeping its aspect, in world units.
  const float fit = std::min(size.x / natural.x, size.y / natural.y);
  const Placement p = Place(camera, {natural.x * fit, natural.y * fit});
  // Tested after Place, so the track keeps following an object too small to see.
  if (p.size.x < 0.5f || p.size.y < 0.5f) return;
  SpriteStyle style;
  style.tint = Tint();
  style.fit = SpriteFit::Stretch;
  style.angleDegrees = p.angleDegrees;
  // A mirrored object with flipX set shows unflipped, as the two cancel.
  style.flipX = flipX != p.mirrored;
  style.flipY = flipY;
  renderer.DrawSprite(
      sprite, {p.center.x - p.size.x * 0.5f, p.center.y - p.size.y * 0.5f, p.size.x, p.size.y},
      style);
}

void TiledRenderer::DeclareFields(FieldList<TiledRenderer>& f) {
  DeclareCommonFields(f);
}

void TiledRenderer::Draw(Renderer2D& renderer, const Camera& camera) {
  if (sprite.empty() || !(size.x > 0) || !(size.y > 0)) return;
  const Material* m = ActiveMaterial();
  const Placement p = Place(camera, size, m->mainTextureOffset);
  if (p.size.x < 0.5f || p.size.y < 0.5f) return;
  // A tiling of zero or less counts as one tile, which keeps the division below valid.
  const Vec2 tiling{m->mainTextureScale.x > 0 ? m->mainTextureScale.x : 1.0f,
                    m->mainTextureScale.y > 0 ? m->mainTextureScale.y : 1.0f};
  const RectF rect{p.center.x - p.size.x * 0.5f, p.center.y - p.size.y * 0.5f, p.size.x, p.size.y};
  // The tile size is in pixels: a quad 300 wide with a scale of 3 gets tiles 100 wide.
  renderer.DrawTiled(sprite, rect, {p.size.x / tiling.x, p.size.y / tiling.y}, p.textureOffset,
                     m->repeat, Tint());
}

}  // namespace platform
