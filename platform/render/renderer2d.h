#pragma once
// The 2D draw API: what the world renderers and the UI layer draw with.
//
// Coordinates: VIEW pixels. The view is the portrait play area inside the window
// (see screen.h); its origin is the view's top-left corner, x grows to the right and y
// grows DOWN, one unit is one pixel of the drawable (HiDPI pixels, not window points).
// Everything outside the view is clipped. Game code that thinks in "screen points"
// (origin bottom-left, y up) converts with ScreenPointToView / ViewToScreenPoint in
// screen.h.
//
// Layout reference: the UI is designed for a 540 x 960 view; multiply reference sizes by
// UiScale() so that it looks the same at every window size and pixel density.
//
// Order of a frame's drawing (done by the Display): the side bars and the main
// camera's background colour, then world renderers (SpriteRenderer, TiledRenderer) by
// sorting order, then every registered OverlayDrawer by OverlayOrder(), lowest first
// (equal orders in registration order). A Renderer2D reference handed to a drawer is
// valid only during that call.
//
// Colours are RGBA in 0..1 (platform::Color); alpha below 1 blends.
// Sprites are SVG files named by their path under the assets folder, e.g.
// "art/button.svg". They are rasterised at the pixel size at which they are drawn
// (rounded up a little so small size changes reuse the same raster) and cached. A path
// that cannot be loaded draws nothing and logs one error line naming it, once.
// Text uses the bundled DejaVu Sans Bold; the rendered strings are cached, so drawing
// the same label every frame costs one texture copy.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Rect;

namespace platform {

// An axis-aligned rectangle in view pixels (origin top-left, y down).
struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool operator==(const RectF&) const = default;
};

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

// The game's two faces: the body text (DejaVu Sans Bold) and the title face for headings
// and the game's name (Cherry Bomb), both shipped in assets/fonts.
enum class FontFace : uint8_t { Body, Title };

struct TextStyle {
  // Font size in pixels (roughly the height of a line).
  float sizePx = 32;
  Color color{};
  // Placement of the text block inside the box given to DrawText.
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
  // Above 0: lines are broken at word boundaries to fit this width in pixels.
  // A '\n' always breaks a line; lines are aligned by hAlign.
  float wrapWidth = 0;
  FontFace face = FontFace::Body;
};

enum class SpriteFit : uint8_t {
  Contain,  // keep the SVG's aspect, fit inside the rectangle, centred
  Stretch,  // fill the rectangle exactly
};

struct SpriteStyle {
  // Multiplies the sprite's colours (white leaves them as drawn).
  Color tint{};
  SpriteFit fit = SpriteFit::Contain;
  // Clockwise on screen, about the rectangle's centre.
  float angleDegrees = 0;
  bool flipX = false;
  bool flipY = false;
};

class SvgCache;
class TextCache;

class Renderer2D {
 public:
  ~Renderer2D();
  Renderer2D(const Renderer2D&) = delete;
  Renderer2D& operator=(const Renderer2D&) = delete;

  // --- the view ---
  int ViewWidth() const { return viewW_; }
  int ViewHeight() const { return viewH_; }
  // The factor from the 540 x 960 reference layout to pixels: the largest at which the
  // reference fits the view, min(ViewWidth() / 540, ViewHeight() / 960).
  float UiScale() const;

  // --- shapes ---
  // A see-through fill that covers the whole view (the dimming behind a menu or an
  // overlay) also covers the bars the Display leaves beside or above the view (a
  // landscape window, a very tall one), so the whole window dims alike. Not under a clip.
  void FillRect(RectF r, Color c);
  // Corners rounded with `radius` pixels (clamped to half the shorter side).
  void FillRoundedRect(RectF r, float radius, Color c);
  // An outline `thickness` pixels wide, drawn inside the rectangle.
  void StrokeRect(RectF r, float thickness, Color c);
  void FillCircle(Vec2 center, float radius, Color c);

  // --- sprites ---
  // Draws the SVG at `path` (relative to the assets folder) into `r`. False when the
  // file cannot be loaded (nothing drawn) or the rectangle is empty.
  bool DrawSprite(std::string_view path, RectF r, const SpriteStyle& style = {});
  // The SVG's own width and height (its aspect); (0, 0) when it cannot be loaded.
  Vec2 SpriteSize(std::string_view path);
  // Fills `r` with the SVG repeated in tiles of `tile` pixels. `offset` is the main
  // texture offset in tiles: the picture shown at a point is the one found `offset`
  // further along the texture, with texture y pointing up (so +offset.y moves the
  // picture down on screen, +offset.x moves it left). With `repeat` false the
  // texture is drawn once, shifted by the offset, and the rest of `r` stays empty.
  void DrawTiled(std::string_view path, RectF r, Vec2 tile, Vec2 offset, bool repeat,
                 Color tint = {});

  // --- text ---
  // Draws `text` (UTF-8) aligned inside `box` by the style; returns the rectangle the
  // text covers. An empty text draws nothing and returns an empty rectangle at the
  // aligned point.
  RectF DrawText(std::string_view text, RectF box, const TextStyle& style);
  // Width and height the text would cover when drawn with `style`.
  Vec2 MeasureText(std::string_view text, const TextStyle& style);

  // --- clipping ---
  // Restricts drawing to the intersection of `r` with the current clip; nests.
  void PushClip(RectF r);
  void PopClip();

  // --- for the Display (platform/render only) ---
  // `renderer` stays owned by the caller and must outlive this object. Sprites and the
  // font are looked up under `assetsDir`.
  Renderer2D(SDL_Renderer* renderer, std::string assetsDir);
  SDL_Renderer* Sdl() const { return renderer_; }
  const std::string& AssetsDir() const { return assetsDir_; }
  // Starts a frame for a view of w x h pixels; a change of size drops the cached
  // rasters so sprites are rasterised afresh for the new pixel sizes.
  void BeginFrame(int viewW, int viewH);
  // Ends a frame: forgets rasters and strings not drawn for a while.
  void EndFrame();
  // Clears the whole target (viewport and clip reset) to an opaque colour.
  void ClearTarget(Color c);
  // Draws into the view rectangle of the target (pixels) from here on.
  void SetViewport(int x, int y, int w, int h);

  // Recording: while on, drawing goes into a list instead of reaching SDL, and the
  // list's digest says whether the frame would look like the last one. Equal digests
  // mean the same SDL calls with the same arguments on the same textures (a texture
  // made during the frame always changes the digest, so a reused address cannot fool
  // it). ReplayRecording draws the list to the same picture as immediate drawing, with
  // less work: knowing the whole frame, it leaves out the parts of copies and fills
  // that opaque art drawn later covers (on the software renderer the clear too, where
  // that art covers the whole target).
  //
  // Either way a copy of large art is split into cells (svg_cache.h): cells that are
  // clear or outside the clip are left out, opaque ones are copied without blending. On
  // GPU renderers the parts go out as geometry, consecutive copies of one texture in one
  // call; the software renderer copies them pixel for pixel (a scaled copy stays whole).
  void SetRecording(bool on);
  uint64_t RecordedDigest() const;
  void ReplayRecording();
  // Off: every copy is drawn whole and nothing is left out (a reference picture for
  // tests and comparisons). On by default.
  void SetLeaveOutHidden(bool on) { leaveOutHidden_ = on; }
  // View pixels the copies of the last replayed frame covered, overlaps counted as often
  // as they are drawn: what the renderer had to shade.
  double ReplayedArea() const { return shaded_.copied + shaded_.blended; }
  // The pixels the last replayed frame shaded, overlaps counted as often as they are
  // drawn: copied without blending, blended (copies and fills), and filled plain (clears
  // and opaque fills; shapes by their bounding box).
  struct Shaded {
    double copied = 0, blended = 0, filled = 0;
    double Total() const { return copied + blended + filled; }
  };
  const Shaded& ReplayedShading() const { return shaded_; }

  SvgCache& Svgs() { return *svgs_; }
  TextCache& Texts() { return *texts_; }

 private:
  void ApplyClip();
  struct Command;
  struct Piece;
  void Issue(const Command& c);
  // Adds what replaying fill, clear or shape `c` under `clip` shades to shaded_.
  void CountShading(const Command& c, SDL_Rect clip);
  void FillFan(const void* outline, size_t points, Vec2 center, Color c);
  // Fills a copy's texture size, opacity and cover cells from its raster.
  template <class Raster>
  static void SetSource(Command& c, const Raster& r);
  // The current clip in whole view pixels.
  SDL_Rect CurrentClip() const;
  // The parts of copy `c` to draw within `clip`; with `occlusion`, those the cover
  // bitmap says later opaque art hides are left out.
  void Split(const Command& c, SDL_Rect clip, bool occlusion, std::vector<Piece>& out) const;
  void DrawPieces(const Command& c, const Piece* pieces, size_t count);
  void FlushBatch();
  void SetSampling(SDL_Texture* texture, bool nearest);
  // The cover bitmap: one bit per view pixel, set where opaque art drawn later lies.
  void ResetCover();
  bool Covered(SDL_Rect pixels) const;
  void Cover(SDL_Rect pixels);

  SDL_Renderer* renderer_;
  std::string assetsDir_;
  int viewW_ = 0, viewH_ = 0;
  std::unique_ptr<SvgCache> svgs_;
  std::unique_ptr<TextCache> texts_;
  std::vector<RectF> clips_;  // view pixels, already intersected
  struct Area {
    int x = 0, y = 0, w = 0, h = 0;
  };
  std::optional<Area> viewport_;  // the view in the target (SetViewport), if set
  bool recording_ = false;
  std::vector<Command> commands_;
  std::vector<float> vertices_;  // of recorded geometry: x, y per point
  bool software_ = false;        // SDL's software renderer: copies, no geometry batches
  bool leaveOutHidden_ = true;
  Shaded shaded_;
  std::vector<Piece> pieces_;
  std::vector<std::pair<size_t, size_t>> pieceRanges_;  // per recorded command
  std::vector<SDL_Rect> clipOf_;                        // per recorded command
  std::vector<bool> hiddenFill_;  // per recorded command: a fill or clear left out
  std::vector<uint64_t> cover_;
  int coverWords_ = 0;
  std::vector<SDL_Vertex> batchVertices_;
  std::vector<int> batchIndices_;
  SDL_Texture* batchTexture_ = nullptr;
  int batchBlend_ = 0;
  bool batchNearest_ = false;
};

// Something that draws over the world (the UI). Register it with AddOverlayDrawer; a
// drawer removes itself when destroyed, so a dangling drawer is never called.
class OverlayDrawer {
 public:
  virtual ~OverlayDrawer();
  virtual void DrawOverlay(Renderer2D& renderer) = 0;
  // Lower orders draw first (further back).
  virtual int OverlayOrder() const { return 0; }
};

// Process-wide list of overlay drawers, drawn by every Display after the world.
// Adding a drawer twice keeps one entry. Safe to call from inside DrawOverlay: a drawer
// removed during drawing is not called afterwards, one added is drawn next frame.
void AddOverlayDrawer(OverlayDrawer* drawer);
void RemoveOverlayDrawer(OverlayDrawer* drawer);
// Calls every registered drawer in order (used by the Display).
void DrawOverlays(Renderer2D& renderer);

}  // namespace platform
