#include "platform/render/renderer2d.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/fnv.h"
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
  h = Fnv1a(h, data, n);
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
  // kBars: a see-through fill of the target outside `area` (the view), see FillRect.
  enum Kind : uint8_t { kClear, kViewport, kClip, kFill, kCopy, kGeometry, kBars };
  Kind kind = kFill;
  SDL_Color color{};  // fill / clear colour, or the texture's colour and alpha mods
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_Texture* texture = nullptr;
  SDL_FRect rect{};  // fill or copy destination
  SDL_Rect area{};   // viewport or clip
  bool hasArea = false;
  double angle = 0;
  size_t first = 0, points = 0;  // geometry: a fan in vertices_
  // Copies: the texture's size, whether all of it is opaque, and its cover cells (none:
  // the texture is drawn whole). All follow from the texture, so the digest needs none.
  int texW = 0, texH = 0;
  bool opaque = false;
  const SvgCache::Cover* cells = nullptr;
  int cellsX = 0, cellsY = 0;
};

// A part of a copy that is drawn: a texel rectangle and the view rectangle it fills
// (edges, so that neighbouring parts share them exactly), and whether its texels are
// all opaque (drawn without blending, and hiding what lies beneath).
struct Renderer2D::Piece {
  SDL_Rect src{};
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool opaque = false;
};

Renderer2D::Renderer2D(SDL_Renderer* renderer, std::string assetsDir)
    : renderer_(renderer),
      assetsDir_(std::move(assetsDir)),
      svgs_(std::make_unique<SvgCache>(renderer, assetsDir_)),
      texts_(std::make_unique<TextCache>(renderer, assetsDir_)) {
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer_, &info) != 0 ||
              (info.flags & SDL_RENDERER_SOFTWARE) != 0 ||
              (info.name && std::string_view(info.name) == "software");
}

Renderer2D::~Renderer2D() = default;

void Renderer2D::Issue(const Command& c) {
  if (recording_) {
    commands_.push_back(c);
    return;
  }
  if (c.kind != Command::kCopy) FlushBatch();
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
    case Command::kBars: {
      // Issued only without a clip: the view's viewport is put back, with no clip.
      int targetW = 0, targetH = 0;
      if (SDL_GetRendererOutputSize(renderer_, &targetW, &targetH) != 0) break;
      const SDL_Rect& v = c.area;
      const SDL_Rect bars[4] = {{0, 0, v.x, targetH},
                                {v.x + v.w, 0, targetW - v.x - v.w, targetH},
                                {v.x, 0, v.w, v.y},
                                {v.x, v.y + v.h, v.w, targetH - v.y - v.h}};
      SDL_RenderSetViewport(renderer_, nullptr);
      SDL_RenderSetClipRect(renderer_, nullptr);
      SDL_SetRenderDrawBlendMode(renderer_, c.blend);
      SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
      for (const SDL_Rect& b : bars)
        if (b.w > 0 && b.h > 0) SDL_RenderFillRect(renderer_, &b);
      SDL_RenderSetViewport(renderer_, &v);
      SDL_RenderSetClipRect(renderer_, nullptr);
      break;
    }
    case Command::kCopy: {
      // Immediate drawing knows nothing of what comes later: only the clip and the
      // picture's own clear cells leave parts out.
      pieces_.clear();
      Split(c, CurrentClip(), false, pieces_);
      DrawPieces(c, pieces_.data(), pieces_.size());
      break;
    }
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

// --- copies: split by cover, hidden parts left out, batched -----------------------------

template <class Raster>
void Renderer2D::SetSource(Command& c, const Raster& r) {
  c.texW = r.width;
  c.texH = r.height;
  c.opaque = r.opaque;
  c.cells = r.cells.empty() ? nullptr : r.cells.data();
  c.cellsX = r.cellsX;
  c.cellsY = r.cellsY;
}

SDL_Rect Renderer2D::CurrentClip() const {
  const RectF c = clips_.empty() ? RectF{0, 0, float(viewW_), float(viewH_)} : clips_.back();
  const int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
  const int x1 = static_cast<int>(std::floor(c.x + c.w)),
            y1 = static_cast<int>(std::floor(c.y + c.h));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

namespace {
SDL_Rect IntersectPixels(SDL_Rect a, SDL_Rect b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
// Pixel centres are drawn by the quad they fall in; an edge closer than this to a
// centre may go either way once the rasteriser snaps it to its sub-pixel grid.
constexpr float kEdgeSlack = 1.0f / 64.0f;
}  // namespace

// The pixels a view rectangle may touch (a pixel of margin: filtering and rounding)
// and the pixels it surely fills (those whose centre lies clearly inside), within `clip`.
static SDL_Rect Touched(float x0, float y0, float x1, float y1, SDL_Rect clip) {
  const SDL_Rect r{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                   static_cast<int>(std::ceil(x1)) - static_cast<int>(std::floor(x0)) + 2,
                   static_cast<int>(std::ceil(y1)) - static_cast<int>(std::floor(y0)) + 2};
  return IntersectPixels(r, clip);
}
static SDL_Rect Filled(float x0, float y0, float x1, float y1, SDL_Rect clip) {
  // Pixel i is filled when x0 <= i + 0.5 < x1, with slack on both sides.
  const int i0 = static_cast<int>(std::ceil(x0 - 0.5f + kEdgeSlack));
  const int i1 = static_cast<int>(std::floor(x1 - 0.5f - kEdgeSlack)) + 1;
  const int j0 = static_cast<int>(std::ceil(y0 - 0.5f + kEdgeSlack));
  const int j1 = static_cast<int>(std::floor(y1 - 0.5f - kEdgeSlack)) + 1;
  return IntersectPixels({i0, j0, std::max(0, i1 - i0), std::max(0, j1 - j0)}, clip);
}

void Renderer2D::ResetCover() {
  coverWords_ = (viewW_ + 63) / 64;
  cover_.assign(static_cast<size_t>(coverWords_) * static_cast<size_t>(std::max(0, viewH_)), 0);
}

bool Renderer2D::Covered(SDL_Rect r) const {
  if (r.w <= 0 || r.h <= 0) return true;
  const int w0 = r.x / 64, w1 = (r.x + r.w - 1) / 64;
  for (int y = r.y; y < r.y + r.h; ++y) {
    const uint64_t* row = cover_.data() + static_cast<size_t>(y) * coverWords_;
    for (int w = w0; w <= w1; ++w) {
      const int b0 = w == w0 ? r.x % 64 : 0, b1 = w == w1 ? (r.x + r.w - 1) % 64 : 63;
      const uint64_t mask = (b1 == 63 ? ~0ull : ((1ull << (b1 + 1)) - 1)) & ~((1ull << b0) - 1);
      if ((row[w] & mask) != mask) return false;
    }
  }
  return true;
}

void Renderer2D::Cover(SDL_Rect r) {
  if (r.w <= 0 || r.h <= 0) return;
  const int w0 = r.x / 64, w1 = (r.x + r.w - 1) / 64;
  for (int y = r.y; y < r.y + r.h; ++y) {
    uint64_t* row = cover_.data() + static_cast<size_t>(y) * coverWords_;
    for (int w = w0; w <= w1; ++w) {
      const int b0 = w == w0 ? r.x % 64 : 0, b1 = w == w1 ? (r.x + r.w - 1) % 64 : 63;
      row[w] |= (b1 == 63 ? ~0ull : ((1ull << (b1 + 1)) - 1)) & ~((1ull << b0) - 1);
    }
  }
}

void Renderer2D::Split(const Command& c, SDL_Rect clip, bool occlusion,
                       std::vector<Piece>& out) const {
  const SDL_FRect& d = c.rect;
  // The software renderer copies a texture pixel for pixel only when it is drawn at its
  // own size; scaled, it is resampled as a whole, so it stays whole.
  const bool oneToOne = std::fabs(d.w - float(c.texW)) < 0.01f &&
                        std::fabs(d.h - float(c.texH)) < 0.01f;
  const bool whole = c.angle != 0 || !c.cells || (software_ && !oneToOne) || !leaveOutHidden_;
  occlusion = occlusion && leaveOutHidden_;
  if (whole) {
    Piece p{{0, 0, c.texW, c.texH}, d.x, d.y, d.x + d.w, d.y + d.h, c.opaque};
    if (c.angle == 0 && occlusion && Covered(Touched(p.x0, p.y0, p.x1, p.y1, clip))) return;
    out.push_back(p);
    return;
  }
  // Texel column / row t lands at view x / y edge(t); the far edges are the rectangle's
  // own, so a split copy covers exactly the pixels of the whole one.
  float ox = d.x, oy = d.y, sx = d.w / float(c.texW), sy = d.h / float(c.texH);
  if (software_) {
    // Whole pixels, as the software renderer places a copy.
    ox = static_cast<float>(static_cast<int>(d.x));
    oy = static_cast<float>(static_cast<int>(d.y));
    sx = sy = 1;
  }
  auto edgeX = [&](int t) {
    return t >= c.texW ? (software_ ? ox + float(c.texW) : d.x + d.w) : ox + float(t) * sx;
  };
  auto edgeY = [&](int t) {
    return t >= c.texH ? (software_ ? oy + float(c.texH) : d.y + d.h) : oy + float(t) * sy;
  };
  constexpr int kCell = SvgCache::kCellSize;
  // Runs of cells along a row, joined with the run just above when they span the same
  // columns: big quads rasterise faster than strips, and opaque ones that fill whole
  // tiles let a GPU drop what it had queued beneath them.
  const size_t start = out.size();
  size_t rowBegin = start, rowEnd = start;  // the previous row's runs in `out`
  for (int cy = 0; cy < c.cellsY; ++cy) {
    const int ty0 = cy * kCell, ty1 = std::min(c.texH, ty0 + kCell);
    const float y0 = edgeY(ty0), y1 = edgeY(ty1);
    if (y1 < float(clip.y) - 1 || y0 > float(clip.y + clip.h) + 1) {
      rowBegin = rowEnd = out.size();
      continue;
    }
    const size_t thisRow = out.size();
    size_t above = rowBegin;
    auto finish = [&](const Piece& run) {
      // The runs of a row come left to right, so the one above is searched onwards.
      while (above < rowEnd && out[above].src.x < run.src.x) ++above;
      if (above < rowEnd && out[above].src.x == run.src.x && out[above].src.w == run.src.w &&
          out[above].opaque == run.opaque && out[above].src.y + out[above].src.h == run.src.y) {
        Piece joined = out[above];
        joined.src.h += run.src.h;
        joined.y1 = run.y1;
        // Now a run of this row: moved to its end so the next row can join it too.
        out[above].src.w = 0;
        out.push_back(joined);
        ++above;
        return;
      }
      out.push_back(run);
    };
    bool open = false;
    Piece run;
    for (int cx = 0; cx <= c.cellsX; ++cx) {
      bool draw = false, opaque = false;
      int tx0 = 0, tx1 = 0;
      float x0 = 0, x1 = 0;
      if (cx < c.cellsX) {
        const SvgCache::Cover cover = c.cells[static_cast<size_t>(cy) * c.cellsX + cx];
        tx0 = cx * kCell;
        tx1 = std::min(c.texW, tx0 + kCell);
        x0 = edgeX(tx0);
        x1 = edgeX(tx1);
        const SDL_Rect touched = Touched(x0, y0, x1, y1, clip);
        draw = cover != SvgCache::Cover::kClear && touched.w > 0 && touched.h > 0 &&
               !(occlusion && Covered(touched));
        opaque = cover == SvgCache::Cover::kOpaque;
      }
      if (open && (!draw || opaque != run.opaque)) {
        finish(run);
        open = false;
      }
      if (!draw) continue;
      if (!open) {
        run = Piece{{tx0, ty0, 0, ty1 - ty0}, x0, y0, x1, y1, opaque};
        open = true;
      }
      run.src.w = tx1 - run.src.x;
      run.x1 = x1;
    }
    rowBegin = thisRow;
    rowEnd = out.size();
  }
  // Drop the husks of runs that moved down.
  out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                           [](const Piece& p) { return p.src.w == 0; }),
            out.end());
}

void Renderer2D::DrawPieces(const Command& c, const Piece* pieces, size_t count) {
  if (count == 0) return;
  // Opaque parts under a full alpha copy straight; the rest blends as the art says.
  auto blendOf = [&](const Piece& p) {
    return p.opaque && c.color.a == 255 ? SDL_BLENDMODE_NONE : c.blend;
  };
  if (c.angle != 0 || software_) {
    FlushBatch();
    if (!software_) SetSampling(c.texture, false);
    SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(c.texture, c.color.a);
    // Opaque parts first, then the rest (the parts of one copy never overlap): a change
    // of blend mode makes the software renderer choose its blitter again.
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < count; ++i) {
        const Piece& p = pieces[i];
        const SDL_BlendMode blend = blendOf(p);
        if ((blend == SDL_BLENDMODE_NONE) != (pass == 0)) continue;
        SDL_SetTextureBlendMode(c.texture, blend);
        const bool all =
            p.src.x == 0 && p.src.y == 0 && p.src.w == c.texW && p.src.h == c.texH;
        if (c.angle != 0) {
          SDL_RenderCopyExF(renderer_, c.texture, nullptr, &c.rect, c.angle, nullptr,
                            SDL_FLIP_NONE);
        } else if (all) {
          SDL_RenderCopyF(renderer_, c.texture, nullptr, &c.rect);
        } else {
          const SDL_FRect dst{p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0};
          SDL_RenderCopyF(renderer_, c.texture, &p.src, &dst);
        }
      }
    }
    return;
  }
  // GPU renderers: quads of one texture and blend mode go out as one geometry call,
  // the tint as the vertices' colour (what a copy's colour modulation does). A copy
  // drawn texel for pixel at whole-pixel positions samples texel centres only, where
  // nearest sampling gives what linear filtering would, for less work.
  const bool aligned = c.rect.w == float(c.texW) && c.rect.h == float(c.texH) &&
                       c.rect.x == std::floor(c.rect.x) && c.rect.y == std::floor(c.rect.y);
  const float iw = 1.0f / float(c.texW), ih = 1.0f / float(c.texH);
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < count; ++i) {
      const Piece& p = pieces[i];
      const SDL_BlendMode blend = blendOf(p);
      // Opaque parts first, then the rest: the parts of one copy never overlap.
      if ((blend == SDL_BLENDMODE_NONE) != (pass == 0)) continue;
      if (batchTexture_ != c.texture || batchBlend_ != blend || batchNearest_ != aligned) {
        FlushBatch();
        batchTexture_ = c.texture;
        batchBlend_ = blend;
        batchNearest_ = aligned;
      }
      const int base = static_cast<int>(batchVertices_.size());
      const float u0 = float(p.src.x) * iw, v0 = float(p.src.y) * ih;
      const float u1 = float(p.src.x + p.src.w) * iw, v1 = float(p.src.y + p.src.h) * ih;
      batchVertices_.push_back({{p.x0, p.y0}, c.color, {u0, v0}});
      batchVertices_.push_back({{p.x1, p.y0}, c.color, {u1, v0}});
      batchVertices_.push_back({{p.x1, p.y1}, c.color, {u1, v1}});
      batchVertices_.push_back({{p.x0, p.y1}, c.color, {u0, v1}});
      for (int k : {0, 1, 2, 0, 2, 3}) batchIndices_.push_back(base + k);
    }
  }
}

void Renderer2D::SetSampling(SDL_Texture* texture, bool nearest) {
  // A texture's sampling is set at once, not in turn with the queued drawing: what is
  // queued is drawn first.
  const SDL_ScaleMode want = nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
  SDL_ScaleMode now = SDL_ScaleModeLinear;
  if (SDL_GetTextureScaleMode(texture, &now) == 0 && now != want) {
    SDL_RenderFlush(renderer_);
    SDL_SetTextureScaleMode(texture, want);
  }
}

void Renderer2D::FlushBatch() {
  if (batchTexture_ && !batchIndices_.empty()) {
    SDL_SetTextureColorMod(batchTexture_, 255, 255, 255);
    SDL_SetTextureAlphaMod(batchTexture_, 255);
    SetSampling(batchTexture_, batchNearest_);
    SDL_SetTextureBlendMode(batchTexture_, static_cast<SDL_BlendMode>(batchBlend_));
    SDL_RenderGeometry(renderer_, batchTexture_, batchVertices_.data(),
                       static_cast<int>(batchVertices_.size()), batchIndices_.data(),
                       static_cast<int>(batchIndices_.size()));
  }
  batchVertices_.clear();
  batchIndices_.clear();
  batchTexture_ = nullptr;
}

void Renderer2D::ClearTarget(Color c) {
  clips_.clear();
  Command cmd;
  cmd.kind = Command::kClear;
  cmd.color = ToSdl({c.r, c.g, c.b, 1});
  Issue(cmd);
}

void Renderer2D::SetViewport(int x, int y, int w, int h) {
  viewport_ = Area{x, y, w, h};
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
  uint64_t h = kFnvOffset;
  Fold(h, svgs_->RasterizeCount());
  Fold(h, texts_->TexturesMade());
  for (const Command& c : commands_) {
    Fold(h, c.kind);
    // Colour and rectangles are folded whole: their members lie packed, in order.
    Fold(h, c.color);
    Fold(h, c.blend);
    Fold(h, c.texture);
    Fold(h, c.rect);
    Fold(h, c.area);
    Fold(h, c.hasArea);
    Fold(h, c.angle);
    Fold(h, c.points);
    if (c.points)
      Fold(h, vertices_.data() + c.first * 2, c.points * 2 * sizeof(float));
  }
  return h;
}

void Renderer2D::CountShading(const Command& c, SDL_Rect clip) {
  SDL_Rect r{};
  if (c.kind == Command::kClear) {
    SDL_GetRendererOutputSize(renderer_, &r.w, &r.h);
  } else if (c.kind == Command::kFill) {
    r = Filled(c.rect.x, c.rect.y, c.rect.x + c.rect.w, c.rect.y + c.rect.h, clip);
  } else if (c.kind == Command::kGeometry && c.points > 0) {
    float x0 = vertices_[c.first * 2], y0 = vertices_[c.first * 2 + 1], x1 = x0, y1 = y0;
    for (size_t k = c.first; k < c.first + c.points; ++k) {
      x0 = std::min(x0, vertices_[k * 2]);
      x1 = std::max(x1, vertices_[k * 2]);
      y0 = std::min(y0, vertices_[k * 2 + 1]);
      y1 = std::max(y1, vertices_[k * 2 + 1]);
    }
    r = Filled(x0, y0, x1, y1, clip);
  } else {
    return;
  }
  const double pixels = double(r.w) * double(r.h);
  (c.blend == SDL_BLENDMODE_NONE ? shaded_.filled : shaded_.blended) += pixels;
}

void Renderer2D::ReplayRecording() {
  const bool was = recording_;
  recording_ = false;
  // The clip each command draws under (view pixels).
  const SDL_Rect view{0, 0, viewW_, viewH_};
  clipOf_.resize(commands_.size());
  SDL_Rect clip = view;
  for (size_t i = 0; i < commands_.size(); ++i) {
    const Command& c = commands_[i];
    if (c.kind == Command::kClip) clip = c.hasArea ? IntersectPixels(c.area, view) : view;
    if (c.kind == Command::kViewport || c.kind == Command::kClear) clip = view;
    clipOf_[i] = clip;
  }
  // Whether the view fills the whole target: its last viewport, if any, is all of it.
  bool viewIsTarget = false;
  for (const Command& c : commands_) {
    if (c.kind != Command::kViewport) continue;
    int targetW = 0, targetH = 0;
    viewIsTarget = SDL_GetRendererOutputSize(renderer_, &targetW, &targetH) == 0 &&
                   c.area.x == 0 && c.area.y == 0 && c.area.w == targetW &&
                   c.area.h == targetH && viewW_ == targetW && viewH_ == targetH;
  }
  // From the top of the picture down: whatever opaque art will cover is left out of what
  // lies beneath it. Only copies and fills drawn unrotated take part.
  ResetCover();
  pieces_.clear();
  pieceRanges_.assign(commands_.size(), {0, 0});
  hiddenFill_.assign(commands_.size(), false);
  for (size_t i = commands_.size(); i-- > 0;) {
    const Command& c = commands_[i];
    if (c.kind == Command::kClear && leaveOutHidden_ && software_) {
      // The software renderer fills every pixel of a clear; where opaque art drawn after
      // it covers the whole target (a view without bars), nothing of it would be seen.
      // A GPU's clear costs nothing, and tells a tiling GPU it need not load the old
      // picture, so it stays.
      hiddenFill_[i] = viewIsTarget && Covered(view);
      continue;
    }
    if (c.kind == Command::kFill && leaveOutHidden_) {
      const SDL_FRect& r = c.rect;
      if (Covered(Touched(r.x, r.y, r.x + r.w, r.y + r.h, clipOf_[i]))) {
        hiddenFill_[i] = true;
      } else if (c.blend == SDL_BLENDMODE_NONE) {
        Cover(Filled(r.x, r.y, r.x + r.w, r.y + r.h, clipOf_[i]));
      }
      continue;
    }
    if (c.kind != Command::kCopy) continue;
    const size_t first = pieces_.size();
    Split(c, clipOf_[i], true, pieces_);
    pieceRanges_[i] = {first, pieces_.size() - first};
    if (c.angle != 0 || c.color.a != 255) continue;
    for (size_t k = first; k < pieces_.size(); ++k) {
      const Piece& p = pieces_[k];
      // The software renderer resamples a scaled copy by rules of its own: only copies
      // pixel for pixel hide what lies beneath there.
      const bool exact = !software_ || (p.src.w == int(p.x1 - p.x0) && p.src.h == int(p.y1 - p.y0));
      if (p.opaque && exact) Cover(Filled(p.x0, p.y0, p.x1, p.y1, clipOf_[i]));
    }
  }
  shaded_ = {};
  for (size_t i = 0; i < commands_.size(); ++i) {
    const Command& c = commands_[i];
    if (c.kind == Command::kCopy) {
      for (size_t k = 0; k < pieceRanges_[i].second; ++k) {
        const Piece& p = pieces_[pieceRanges_[i].first + k];
        const SDL_Rect r = Filled(p.x0, p.y0, p.x1, p.y1, clipOf_[i]);
        const bool plain = p.opaque && c.color.a == 255 && c.angle == 0;
        (plain ? shaded_.copied : shaded_.blended) += double(r.w) * double(r.h);
      }
      DrawPieces(c, pieces_.data() + pieceRanges_[i].first, pieceRanges_[i].second);
    } else if (!hiddenFill_[i]) {
      CountShading(c, clipOf_[i]);
      Issue(c);
    } else if (c.kind == Command::kClear) {
      // What the clear does besides filling.
      SDL_RenderSetViewport(renderer_, nullptr);
      SDL_RenderSetClipRect(renderer_, nullptr);
    }
  }
  FlushBatch();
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
  FlushBatch();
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
  // A dimming of the whole view dims the bars beside it alike.
  const bool wholeView = r.x <= 0 && r.y <= 0 && r.x + r.w >= float(viewW_) &&
                         r.y + r.h >= float(viewH_);
  if (cmd.blend != SDL_BLENDMODE_NONE && wholeView && clips_.empty() && viewport_) {
    Command bars = cmd;
    bars.kind = Command::kBars;
    bars.rect = {};
    bars.area = {viewport_->x, viewport_->y, viewport_->w, viewport_->h};
    bars.hasArea = true;
    Issue(bars);
  }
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
  // Art bigger than the view is a backdrop, drawn at one size for as long as the view
  // keeps its size: rasterised at that size, it is copied without resampling.
  const bool backdrop = dst.w > float(viewW_) || dst.h > float(viewH_);
  const SvgCache::Raster* raster = svgs_->Get(path, dst.w, dst.h, flips, backdrop);
  if (!raster) return false;
  Command cmd;
  cmd.kind = Command::kCopy;
  cmd.texture = raster->texture;
  cmd.color = ToSdl(style.tint);
  cmd.blend = BlendFor(cmd.color, raster->opaque);
  cmd.rect = {dst.x, dst.y, dst.w, dst.h};
  cmd.angle = angle;
  SetSource(cmd, *raster);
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
  SetSource(copy, *raster);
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
                  static_cast<int>(std::lround(style.wrapWidth)), style.hAlign, style.face);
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
  cmd.texW = e.width;
  cmd.texH = e.height;
  Issue(cmd);
  return {x, y, w, h};
}

Vec2 Renderer2D::MeasureText(std::string_view text, const TextStyle& style) {
  const TextCache::Entry& e =
      texts_->Get(text, static_cast<int>(std::lround(style.sizePx)),
                  static_cast<int>(std::lround(style.wrapWidth)), style.hAlign, style.face);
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
