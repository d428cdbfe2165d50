#pragma once
// Rasterised SVG art, cached by (file, pixel size). Internal to platform/render.
//
// A sprite is rasterised at the size at which it is drawn, so it stays sharp at every
// window size. The requested size is rounded up to a bucket (steps of about 1/16 of
// the size, at least 4 pixels) so that small scale changes reuse one raster; the
// texture is then scaled down by at most that step when drawn. Rasters keep the SVG's
// aspect; the longer side decides the bucket.
//
// Files are read once and kept in memory. A file's size is read from its own numbers
// (svg_size.h), never learnt by rasterising it. A file that cannot be read, states no
// usable size (or one beyond kMaxSvgSide), or a path that tries to leave the assets
// folder, is remembered as bad, reported with one error line naming it, and draws
// nothing, as a missing picture does.
//
// Textures belong to the SDL renderer given at construction; the cache must be
// destroyed before it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class SvgCache {
 public:
  // How much of a square of kCellSize x kCellSize texels the picture covers, judged with
  // a margin of one texel all round (what linear filtering reads from its neighbours):
  // a clear cell draws nothing anywhere in it, an opaque one hides what lies beneath.
  enum class Cover : uint8_t { kClear, kOpaque, kMixed };
  static constexpr int kCellSize = 16;

  struct Raster {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    // Every pixel fully opaque: may be copied without blending.
    bool opaque = false;
    // Cover of each cell, row by row from the top (the last row and column may be
    // narrower); empty for rasters too small to be worth splitting.
    std::vector<Cover> cells;
    int cellsX = 0, cellsY = 0;
    uint64_t lastUsedFrame = 0;
  };
  // Mirrored variants, kept as rasters of their own: SDL's software renderer turns
  // every flipped copy into a rotation, which costs a hundred times a plain copy.
  enum Flip : int { kNoFlip = 0, kFlipX = 1, kFlipY = 2 };

  SvgCache(SDL_Renderer* renderer, std::string assetsDir);
  ~SvgCache();
  SvgCache(const SvgCache&) = delete;
  SvgCache& operator=(const SvgCache&) = delete;

  // The SVG's own size in its units; (0, 0) when the file is bad.
  Vec2 NaturalSize(std::string_view path);
  // A raster at least `pixelW` x `pixelH` big in its limiting dimension (the aspect is
  // the SVG's), mirrored as `flips` (a combination of Flip) says; null when the file is
  // bad or the size is not positive. `exact`: the raster is made at the wanted size
  // itself (rounded up to whole pixels) instead of its bucket, for art that is drawn
  // at one size for long (backdrops): it is then copied without any scaling.
  const Raster* Get(std::string_view path, float pixelW, float pixelH, int flips = kNoFlip,
                    bool exact = false);

  // Frames count the age of rasters; EndFrame drops those unused for kMaxIdleFrames.
  void BeginFrame() { ++frame_; }
  void EndFrame();
  // Drops every raster (after a change of view size); the files stay loaded.
  void ClearRasters();

  static constexpr uint64_t kMaxIdleFrames = 600;
  // The bucketed pixel size for a wanted size.
  static int Bucket(float pixels);
  // Bounds of a raster's longer side.
  static constexpr int kMaxRasterSide = 4096;

  // --- observation, for tests and benchmarks ---
  // Rasters made: rasterised, or read from the raster store (raster_store.h).
  uint64_t RasterizeCount() const { return rasterizeCount_; }
  // Of those, the ones read from the raster store.
  uint64_t StoreLoadCount() const { return storeLoadCount_; }
  // Seconds spent making rasters so far (start-up traces).
  double RasterizeSeconds() const { return rasterizeSeconds_; }
  size_t RasterCount() const;
  // The (width, height) of every unmirrored raster of `path`, smallest first.
  std::vector<std::pair<int, int>> RasterSizes(std::string_view path) const;

 private:
  struct File {
    bool ok = false;
    std::string bytes;
    Vec2 size;
    std::map<int, Raster> rasters;  // by bucketed longer side * 4 + flips
  };
  File& Load(std::string_view path);

  SDL_Renderer* renderer_;
  std::string assetsDir_;
  std::map<std::string, File, std::less<>> files_;
  uint64_t frame_ = 0;
  uint64_t rasterizeCount_ = 0;
  double rasterizeSeconds_ = 0;
  uint64_t storeLoadCount_ = 0;
};

// The cover cells of a 32-bit picture whose alpha is `alphaMask` (see SvgCache::Cover);
// `pixels` rows are `pitch` bytes apart.
std::vector<SvgCache::Cover> CoverCells(const void* pixels, int width, int height, int pitch,
                                        uint32_t alphaMask, int* cellsX, int* cellsY);

// True when `path` is a plain relative path inside the assets folder (no leading '/',
// no "..", no backslash); content files name art with such paths.
bool IsSafeAssetPath(std::string_view path);

}  // namespace platform
