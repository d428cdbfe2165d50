#include "platform/render/renderer2d.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/svg_cache.h"
#include "platform/render/text_cache.h"

namespace platform {

namespace {
Uint8 Channel(float v) {
  return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}
SDL_Color ToSdl(Color c) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// Blending costs the software renderer several times a copy, even where nothing is
// see-through: opaque art at full alpha is copied as it is, an opaque fill drawn plain.
SDL_BlendMode BlendFor(SDL_Color c, bool opaqueArt) {
  return opaqueArt && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

void Fold(uint64_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}
template <class T>
void Fold(uint64_t& h, const T& v) {
  Fold(h, &v, sizeof v);
}

RectF Intersect(RectF a, RectF b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

int ArcSegments(float radius) {
  return std::clamp(static_cast<int>(radius / 2.0f), 3, 24);
}
}  // namespace

// One SDL drawing call with every piece of state it depends on.
struct Renderer2D::Command {
  enum Kind : uint8_t { kClear, kViewport, kClip, kFill, kCopy, kGeometry };
  Kind kind = kFill;
  SDL_Color color{};  // fill / clear colour, or the texture's colour and alpha mods
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_Texture* texture = nullptr;
  SDL_FRect rect{};  // fill or copy destination
  SDL_Rect area{};   // viewport or clip
  bool hasArea = false;
  double angle = 0;
  size_t first = 0, points = 0;  // geometry: a fan in vertices_
};

Renderer2D::Renderer2D(SDL_Renderer* renderer, std::string assetsDir)
    : renderer_(renderer),
      assetsDir_(std::move(assetsDir)),
      svgs_(std::make_unique<SvgCache>(renderer, assetsDir_)),
      texts_(std::make_unique<TextCache>(renderer, assetsDir_)) {}

Renderer2D::~Renderer2D() = default;

void Renderer2D::Issue(const Command& c) {
  if (recording_) {
    commands_.push_back(c);
    return;
  }
  switch (c.kind) {
    case Command::kClear:
      SDL_RenderSetViewport(renderer_, nullptr);
      SDL_RenderSetClipRect(renderer_, nullptr);
      SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, 255);
      SDL_RenderClear(renderer_);
      break;
    case Command::kViewport:
      SDL_RenderSetViewport(renderer_, &c.area);
      break;
    case Command::kClip:
      SDL_RenderSetClipRect(renderer_, c.hasArea ? &c.area : nullptr);
      break;
    case Command::kFill:
      SDL_SetRenderDrawBlendMode(renderer_, c.blend);
      SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
      SDL_RenderFillRectF(renderer_, &c.rect);
      break;
    case Command::kCopy:
      SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
      SDL_SetTextureAlphaMod(c.texture, c.color.a);
      SDL_SetTextureBlendMode(c.texture, c.blend);
      if (c.angle == 0) {
        SDL_RenderCopyF(renderer_, c.texture, nullptr, &c.rect);
      } else {
        SDL_RenderCopyExF(renderer_, c.texture, nullptr, &c.rect, c.angle, nullptr,
                          SDL_FLIP_NONE);
      }
      break;
    case Command::kGeometry: {
      // A convex polygon drawn as a fan around its first point (the centre).
      std::vector<SDL_Vertex> v;
      v.reserve(c.points);
      for (size_t i = 0; i < c.points; ++i)
        v.push_back({{vertices_[(c.first + i) * 2], vertices_[(c.first + i) * 2 + 1]}, c.color,
                     {0, 0}});
      const int n = static_cast<int>(c.points) - 1;
      std::vector<int> idx;
      idx.reserve(static_cast<size_t>(n) * 3);
      for (int i = 0; i < n; ++i) {
        idx.push_back(0);
        idx.push_back(1 + i);
        idx.push_back(1 + (i + 1) % n);
      }
      SDL_SetRenderDrawBlendMode(renderer_, c.blend);
      SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                         static_cast<int>(idx.size()));
      break;
    }
  }
}

void Renderer2D::FillFan(const void* outlinePoints, size_t count, Vec2 center, Color c) {
  if (count < 3) return;
  const auto* outline = static_cast<const SDL_FPoint*>(outlinePoints);
  Command cmd;
  cmd.kind = Command::kGeometry;
  cmd.color = ToSdl(c);
  cmd.blend = BlendFor(cmd.color, true);
  // Geometry points live beside the commands; an immediate call uses them at once.
  const size_t mark = vertices_.size();
  cmd.first = mark / 2;
  cmd.points = count + 1;
  vertices_.push_back(center.x);
  vertices_.push_back(center.y);
  for (size_t i = 0; i < count; ++i) {
    vertices_.push_back(outline[i].x);
    vertices_.push_back(outline[i].y);
  }
  Issue(cmd);
  if (!recording_) vertices_.resize(mark);
}

void Renderer2D::ClearTarget(Color c) {
  clips_.clear();
  Command cmd;
  cmd.kind = Command::kClear;
  cmd.color = ToSdl({c.r, c.g, c.b, 1});
  Issue(cmd);
}

void Renderer2D::SetViewport(int x, int y, int w, int h) {
  Command cmd;
  cmd.kind = Command::kViewport;
  cmd.area = {x, y, w, h};
  cmd.hasArea = true;
  Issue(cmd);
}

void Renderer2D::SetRecording(bool on) {
  recording_ = on;
  if (on) {
    commands_.clear();
    vertices_.clear();
  }
}

uint64_t Renderer2D::RecordedDigest() const {
  uint64_t h = 14695981039346656037ull;
  Fold(h, svgs_->RasterizeCount());
  Fold(h, texts_->TexturesMade());
  for (const Command& c : commands_) {
    Fold(h, c.kind);
    Fold(h, c.color.r);
    Fold(h, c.color.g);
    Fold(h, c.color.b);
    Fold(h, c.color.a);
    Fold(h, c.blend);
    Fold(h, c.texture);
    Fold(h, c.rect.x);
    Fold(h, c.rect.y);
    Fold(h, c.rect.w);
    Fold(h, c.rect.h);
    Fold(h, c.area.x);
    Fold(h, c.area.y);
    Fold(h, c.area.w);
    Fold(h, c.area.h);
    Fold(h, c.hasArea);
    Fold(h, c.angle);
    Fold(h, c.points);
    if (c.points)
      Fold(h, vertices_.data() + c.first * 2, c.points * 2 * sizeof(float));
  }
  return h;
}

void Renderer2D::ReplayRecording() {
  const bool was = recording_;
  recording_ = false;
  for (const Command& c : commands_) Issue(c);
  recording_ = was;
}

float Renderer2D::UiScale() const {
  const float k = std::min(static_cast<float>(viewW_) / 540.0f, static_cast<float>(viewH_) / 960.0f);
  return std::max(k, 1e-6f);
}

void Renderer2D::BeginFrame(int viewW, int viewH) {
  if ((viewW != viewW_ || viewH != viewH_) && viewW_ != 0) {
    // Every sprite's pixel size changed with the view: rasterise afresh.
    svgs_->ClearRasters();
    texts_->Clear();
  }
  viewW_ = viewW;
  viewH_ = viewH;
  clips_.clear();
  ApplyClip();
  svgs_->BeginFrame();
  texts_->BeginFrame();
}

void Renderer2D::EndFrame() {
  clips_.clear();
  ApplyClip();
  svgs_->EndFrame();
  texts_->EndFrame();
}

void Renderer2D::FillRect(RectF r, Color c) {
  if (r.w <= 0 || r.h <= 0) return;
  Command cmd;
  cmd.kind = Command::kFill;
  cmd.color = ToSdl(c);
  cmd.blend = BlendFor(cmd.color, true);
  cmd.rect = {r.x, r.y, r.w, r.h};
  Issue(cmd);
}

void Renderer2D::FillRoundedRect(RectF r, float radius, Color c) {
  if (r.w <= 0 || r.h <= 0) return;
  radius = std::min(radius, std::min(r.w, r.h) * 0.5f);
  if (radius < 0.5f) return FillRect(r, c);
  const int seg = ArcSegments(radius);
  std::vector<SDL_FPoint> outline;
  outline.reserve(static_cast<size_t>(4 * (seg + 1)));
  // Corner centres clockwise from top-left, each sweeping a quarter turn (y down).
  const Vec2 centres[4] = {{r.x + radius, r.y + radius},
                           {r.x + r.w - radius, r.y + radius},
                           {r.x + r.w - radius, r.y + r.h - radius},
                           {r.x + radius, r.y + r.h - radius}};
  for (int corner = 0; corner < 4; ++corner) {
    const float start = kPi + corner * (kPi * 0.5f);
    for (int i = 0; i <= seg; ++i) {
      const float a = start + (kPi * 0.5f) * static_cast<float>(i) / static_cast<float>(seg);
      outline.push_back(
          {centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
    }
  }
  FillFan(outline.data(), outline.size(), r.Center(), c);
}

void Renderer2D::StrokeRect(RectF r, float t, Color c) {
  if (r.w <= 0 || r.h <= 0 || t <= 0) return;
  t = std::min(t, std::min(r.w, r.h) * 0.5f);
  FillRect({r.x, r.y, r.w, t}, c);
  FillRect({r.x, r.y + r.h - t, r.w, t}, c);
  FillRect({r.x, r.y + t, t, r.h - 2 * t}, c);
  FillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

void Renderer2D::FillCircle(Vec2 center, float radius, Color c) {
  if (radius <= 0) return;
  const int n = std::clamp(static_cast<int>(radius * 1.5f), 12, 96);
  std::vector<SDL_FPoint> outline;
  outline.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    outline.push_back({center.x + radius * std::cos(a), center.y + radius * std::sin(a)});
  }
  FillFan(outline.data(), outline.size(), center, c);
}

Vec2 Renderer2D::SpriteSize(std::string_view path) {
  return svgs_->NaturalSize(path);
}

bool Renderer2D::DrawSprite(std::string_view path, RectF r, const SpriteStyle& style) {
  if (!(r.w > 0) || !(r.h > 0)) return false;
  const Vec2 natural = svgs_->NaturalSize(path);
  if (natural.x <= 0 || natural.y <= 0) return false;
  RectF dst = r;
  if (style.fit == SpriteFit::Contain) {
    const float scale = std::min(r.w / natural.x, r.h / natural.y);
    dst.w = natural.x * scale;
    dst.h = natural.y * scale;
    dst.x = r.x + (r.w - dst.w) * 0.5f;
    dst.y = r.y + (r.h - dst.h) * 0.5f;
  }
  // Skip (and never rasterise) what lies wholly outside the drawable area.
  const float reach = 0.5f * std::hypot(dst.w, dst.h);
  const Vec2 c = dst.Center();
  const RectF visible = clips_.empty() ? RectF{0, 0, float(viewW_), float(viewH_)} : clips_.back();
  if (c.x + reach < visible.x || c.x - reach > visible.x + visible.w || c.y + reach < visible.y ||
      c.y - reach > visible.y + visible.h)
    return true;
  int flips = (style.flipX ? SvgCache::kFlipX : 0) | (style.flipY ? SvgCache::kFlipY : 0);
  // Turns by whole half turns are mirrorings; other angles need a real rotation.
  double angle = std::fmod(static_cast<double>(style.angleDegrees), 360.0);
  if (angle < 0) angle += 360.0;
  if (angle < 0.01 || angle > 359.99) {
    angle = 0;
  } else if (std::fabs(angle - 180.0) < 0.01) {
    angle = 0;
    flips ^= SvgCache::kFlipX | SvgCache::kFlipY;
  }
  const SvgCache::Raster* raster = svgs_->Get(path, dst.w, dst.h, flips);
  if (!raster) return false;
  Command cmd;
  cmd.kind = Command::kCopy;
  cmd.texture = raster->texture;
  cmd.color = ToSdl(style.tint);
  cmd.blend = BlendFor(cmd.color, raster->opaque);
  cmd.rect = {dst.x, dst.y, dst.w, dst.h};
  cmd.angle = angle;
  Issue(cmd);
  return true;
}

void Renderer2D::DrawTiled(std::string_view path, RectF r, Vec2 tile, Vec2 offset, bool repeat,
                           Color tint) {
  if (!(r.w > 0) || !(r.h > 0)) return;
  if (!(tile.x > 0) || !(tile.y > 0)) tile = {r.w, r.h};
  // Tiles under two pixels would mean thousands of copies for nothing visible.
  if (tile.x < 2 || tile.y < 2) return;
  const RectF visible =
      Intersect(r, clips_.empty() ? RectF{0, 0, float(viewW_), float(viewH_)} : clips_.back());
  if (visible.w <= 0 || visible.h <= 0) return;
  const SvgCache::Raster* raster = svgs_->Get(path, tile.x, tile.y);
  if (!raster) return;
  Command copy;
  copy.kind = Command::kCopy;
  copy.texture = raster->texture;
  copy.color = ToSdl(tint);
  copy.blend = BlendFor(copy.color, raster->opaque);
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) offset = {};
  // A wrapping texture looks the same a whole tile further on; dropping whole tiles
  // keeps the pixel maths exact however far a long climb has scrolled it.
  if (repeat) offset = {offset.x - std::floor(offset.x), offset.y - std::floor(offset.y)};

  // Texture coordinate (0, 0) sits at the quad's bottom-left corner; the offset shifts
  // which part of the texture shows there.
  const float originX = r.x - offset.x * tile.x;
  const float originBottom = r.y + r.h + offset.y * tile.y;
  PushClip(r);
  auto drawAt = [&](double x0, double y0) {
    // Whole-pixel edges shared by neighbours: no seams between tiles.
    const float x = static_cast<float>(std::floor(x0)), y = static_cast<float>(std::floor(y0));
    const float w = static_cast<float>(std::floor(x0 + tile.x)) - x;
    const float h = static_cast<float>(std::floor(y0 + tile.y)) - y;
    copy.rect = {x, y, w, h};
    Issue(copy);
  };
  if (!repeat) {
    drawAt(originX, originBottom - tile.y);
  } else {
    // First column / row at or before the visible area's left / top edge.
    const double kx = std::floor((visible.x - originX) / tile.x);
    const double ky = std::floor((visible.y - (originBottom - tile.y)) / tile.y);
    const double startX = originX + kx * tile.x;
    const double startY = originBottom - tile.y + ky * tile.y;
    for (double y = startY; y < visible.y + visible.h; y += tile.y)
      for (double x = startX; x < visible.x + visible.w; x += tile.x) drawAt(x, y);
  }
  PopClip();
}

RectF Renderer2D::DrawText(std::string_view text, RectF box, const TextStyle& style) {
  const TextCache::Entry& e =
      texts_->Get(text, static_cast<int>(std::lround(style.sizePx)),
                  static_cast<int>(std::lround(style.wrapWidth)), style.hAlign);
  const float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
  float x = box.x, y = box.y;
  if (style.hAlign == HAlign::Center) x = box.x + (box.w - w) * 0.5f;
  if (style.hAlign == HAlign::Right) x = box.x + box.w - w;
  if (style.vAlign == VAlign::Middle) y = box.y + (box.h - h) * 0.5f;
  if (style.vAlign == VAlign::Bottom) y = box.y + box.h - h;
  // Whole pixels keep glyph edges crisp.
  x = std::round(x);
  y = std::round(y);
  if (!e.texture) return {x, y, 0, 0};
  Command cmd;
  cmd.kind = Command::kCopy;
  cmd.texture = e.texture;
  cmd.color = ToSdl(style.color);
  cmd.blend = SDL_BLENDMODE_BLEND;
  cmd.rect = {x, y, w, h};
  Issue(cmd);
  return {x, y, w, h};
}

Vec2 Renderer2D::MeasureText(std::string_view text, const TextStyle& style) {
  const TextCache::Entry& e =
      texts_->Get(text, static_cast<int>(std::lround(style.sizePx)),
                  static_cast<int>(std::lround(style.wrapWidth)), style.hAlign);
  return {static_cast<float>(e.width), static_cast<float>(e.height)};
}

void Renderer2D::PushClip(RectF r) {
  const RectF outer = clips_.empty() ? RectF{0, 0, float(viewW_), float(viewH_)} : clips_.back();
  clips_.push_back(Intersect(outer, r));
  ApplyClip();
}

void Renderer2D::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

void Renderer2D::ApplyClip() {
  Command cmd;
  cmd.kind = Command::kClip;
  if (clips_.empty()) {
    Issue(cmd);
    return;
  }
  const RectF c = clips_.back();
  // Whole pixels covered at least half: the same rounding the tiles use.
  const int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
  const int x1 = static_cast<int>(std::floor(c.x + c.w)),
            y1 = static_cast<int>(std::floor(c.y + c.h));
  // SDL treats an empty clip rectangle as "no clipping"; a 0-size clip must draw nothing.
  const SDL_Rect rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  if (rect.w == 0 || rect.h == 0) {
    cmd.area = {-10, -10, 1, 1};
    cmd.hasArea = true;
    Issue(cmd);
    return;
  }
  cmd.area = rect;
  cmd.hasArea = true;
  Issue(cmd);
}

// --- overlays -------------------------------------------------------------------------

namespace {
struct OverlayEntry {
  OverlayDrawer* drawer;
  uint64_t sequence;
};
std::vector<OverlayEntry>& Overlays() {
  static std::vector<OverlayEntry> list;
  return list;
}
uint64_t g_overlaySequence = 0;
}  // namespace

OverlayDrawer::~OverlayDrawer() {
  RemoveOverlayDrawer(this);
}

void AddOverlayDrawer(OverlayDrawer* drawer) {
  if (!drawer) return;
  auto& list = Overlays();
  for (const auto& e : list)
    if (e.drawer == drawer) return;
  list.push_back({drawer, ++g_overlaySequence});
}

void RemoveOverlayDrawer(OverlayDrawer* drawer) {
  auto& list = Overlays();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [drawer](const OverlayEntry& e) { return e.drawer == drawer; }),
             list.end());
}

void DrawOverlays(Renderer2D& renderer) {
  std::vector<OverlayEntry> order = Overlays();
  std::stable_sort(order.begin(), order.end(), [](const OverlayEntry& a, const OverlayEntry& b) {
    return a.drawer->OverlayOrder() < b.drawer->OverlayOrder();
  });
  for (const OverlayEntry& e : order) {
    // A drawer may have been removed (or destroyed) by one drawn before it.
    const auto& live = Overlays();
    const bool stillThere = std::any_of(live.begin(), live.end(), [&](const OverlayEntry& l) {
      return l.drawer == e.drawer && l.sequence == e.sequence;
    });
    if (stillThere) e.drawer->DrawOverlay(renderer);
  }
}

}  // namespace platform
