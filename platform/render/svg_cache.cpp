#include "platform/render/svg_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/log.h"
#include "platform/regular_file.h"
#include "platform/render/raster_store.h"
#include "platform/render/svg_size.h"
#include "platform/sanitizer.h"

#if NC_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
// SDL_image 2.6 leaks 16 bytes when a file does not parse as SVG. It happens once per bad
// file and size (a raster that failed is remembered, never made again), so the leak
// checker is told to look away for that call rather than fail every run that meets a
// broken file.
#define NC_IGNORE_LIBRARY_LEAKS() __lsan::ScopedDisabler ignoreLibraryLeaks
#else
// An expression that does nothing, so the macro can be followed by a semicolon in either build.
#define NC_IGNORE_LIBRARY_LEAKS() (void)0
#endif

namespace platform {

// Accepts a relative path with forward slashes and no ".." segment. Whole segments are compared,
// so "art/../x.svg" is refused while "art/a..b.svg" passes.
bool IsSafeAssetPath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string_view::npos) return false;
  // The path is later handed to SDL as a C string, which would end at an embedded NUL.
  if (path.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (path.substr(start, slash - start) == "..") return false;
    start = slash + 1;
  }
  return true;
}

SvgCache::SvgCache(SDL_Renderer* renderer, std::string assetsDir)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)) {}

SvgCache::~SvgCache() {
  // The cache must be destroyed before its SDL renderer, because SDL frees a renderer's textures
  // along with it.
  ClearRasters();
}

// Rounds a wanted side up to a step of about a sixteenth of the next power of two, at least 4, so
// an art that grows smoothly reuses rasters. For 100 the power is 128 and the step 8, giving 104;
// for 300 they are 512 and 32, giving 320. The result is capped at kMaxRasterSide, and zero,
// negative or NaN input gives 0.
int SvgCache::Bucket(float pixels) {
  if (!(pixels > 0)) return 0;
  const int want = static_cast<int>(std::ceil(std::min(pixels, float(kMaxRasterSide))));
  int pow2 = 1;
  while (pow2 < want) pow2 <<= 1;
  const int step = std::max(4, pow2 / 16);
  return std::min(kMaxRasterSide, (want + step - 1) / step * step);
}

SvgCache::File& SvgCache::Load(std::string_view path) {
  auto it = files_.find(path);
  if (it != files_.end()) return it->second;
  File& f = files_.emplace(std::string(path), File{}).first->second;
  if (!IsSafeAssetPath(path)) {
    Log::Error("refusing sprite path '" + Excerpt(path) +
               "': art is named by a relative path inside the assets folder");
    return f;
  }
  const std::string full = assetsDir_ + "/" + std::string(path);
  std::string error;
  const FileRead read =
      ReadRegularFile(full, std::numeric_limits<size_t>::max(), &f.bytes, &error);
  if (read != FileRead::kRead) {
    Log::Error("cannot load sprite '" + Excerpt(path) + "': " +
               (read == FileRead::kAbsent ? "no file " + Excerpt(full) : error));
    return f;
  }
  // The size comes from the file's own numbers: rasterising a picture to learn it would
  // cost what drawing it at that size does, gigabytes for a stated 20000pt.
  const SvgSize stated = ReadSvgSize(f.bytes);
  if (!stated.size) {
    Log::Error("cannot load sprite '" + Excerpt(path) + "': " + stated.problem);
    f.bytes.clear();
    return f;
  }
  f.size = *stated.size;
  f.ok = true;
  return f;
}

Vec2 SvgCache::NaturalSize(std::string_view path) {
  const File& f = Load(path);
  // A zero size tells the caller that the file could not be used.
  return f.ok ? f.size : Vec2{};
}

namespace {
// Mirrors a 32-bit surface in place.
void FlipPixels(SDL_Surface* s, int flips) {
  // The pitch counts bytes and may include padding, so the row is found by byte arithmetic before
  // the cast to 32-bit texels.
  auto row = [s](int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
  };
  if (flips & SvgCache::kFlipX)
    for (int y = 0; y < s->h; ++y) std::reverse(row(y), row(y) + s->w);
  // Swapping stops at half the height; the middle row of an odd height stays where it is.
  if (flips & SvgCache::kFlipY)
    for (int y = 0; y < s->h / 2; ++y) std::swap_ranges(row(y), row(y) + s->w, row(s->h - 1 - y));
}

// Rasters below this many texels are drawn whole: splitting them saves nothing.
constexpr int kMinSplitArea = 96 * 96;

// Expects 32-bit texels, which Get checks before calling. A format without an alpha mask counts as
// opaque.
bool AllOpaque(const SDL_Surface* s) {
  const Uint32 alphaMask = s->format->Amask;
  if (alphaMask == 0) return true;
  for (int y = 0; y < s->h; ++y) {
    const Uint32* p =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((p[x] & alphaMask) != alphaMask) return false;
  }
  return true;
}
}  // namespace

// Sorts a raster into cells that are clear, opaque or mixed. The first pass reduces each texel row
// to two flags per cell, the second combines the rows of each cell. Cells are stored row by row,
// at cy * nx + cx.
std::vector<SvgCache::Cover> CoverCells(const void* pixels, int width, int height, int pitch,
                                        uint32_t alphaMask, int* cellsX, int* cellsY) {
  constexpr int kCell = SvgCache::kCellSize;
  // Rounded up, so a narrower last column or row still gets its cell.
  const int nx = (width + kCell - 1) / kCell, ny = (height + kCell - 1) / kCell;
  *cellsX = nx;
  *cellsY = ny;
  // Per texel row, per cell: whether any texel of the cell's span (with its margin) is
  // see-through at all, and whether any is not fully transparent.
  std::vector<uint8_t> anyInk(static_cast<size_t>(nx) * static_cast<size_t>(height));
  std::vector<uint8_t> anyGap(anyInk.size());
  for (int y = 0; y < height; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) + y * pitch);
    for (int cx = 0; cx < nx; ++cx) {
      // One extra texel on each side is included, since linear filtering at a cell's edge can
      // blend in the neighbour. A cell is thus clear or opaque only if its border is too.
      const int x0 = std::max(0, cx * kCell - 1), x1 = std::min(width, cx * kCell + kCell + 1);
      bool ink = false, gap = false;
      for (int x = x0; x < x1; ++x) {
        const uint32_t a = row[x] & alphaMask;
        ink |= a != 0;
        gap |= a != alphaMask;
      }
      anyInk[static_cast<size_t>(y) * nx + cx] = ink;
      anyGap[static_cast<size_t>(y) * nx + cx] = gap;
    }
  }
  std::vector<SvgCache::Cover> cells(static_cast<size_t>(nx) * static_cast<size_t>(ny));
  for (int cy = 0; cy < ny; ++cy) {
    const int y0 = std::max(0, cy * kCell - 1), y1 = std::min(height, cy * kCell + kCell + 1);
    for (int cx = 0; cx < nx; ++cx) {
      bool ink = false, gap = false;
      for (int y = y0; y < y1; ++y) {
        ink |= anyInk[static_cast<size_t>(y) * nx + cx] != 0;
        gap |= anyGap[static_cast<size_t>(y) * nx + cx] != 0;
      }
      // Clear is decided first: a fully transparent cell also has gaps and would otherwise count
      // as mixed.
      cells[static_cast<size_t>(cy) * nx + cx] = !ink  ? SvgCache::Cover::kClear
                                                 : gap ? SvgCache::Cover::kMixed
                                                       : SvgCache::Cover::kOpaque;
    }
  }
  return cells;
}

const SvgCache::Raster* SvgCache::Get(std::string_view path, float pixelW, float pixelH,
                                      int flips, bool exact) {
  File& f = Load(path);
  if (!f.ok || !(pixelW > 0) || !(pixelH > 0)) return nullptr;
  // Scale that covers the wanted size in both dimensions, then bucket the longer side.
  const float scale = std::max(pixelW / f.size.x, pixelH / f.size.y);
  const bool wide = f.size.x >= f.size.y;
  const float longer = (wide ? f.size.x : f.size.y) * scale;
  const int bucket =
      exact ? std::clamp(static_cast<int>(std::ceil(longer - 0.01f)), 1, int(kMaxRasterSide))
            : Bucket(longer);
  if (bucket <= 0) return nullptr;
  flips &= kFlipX | kFlipY;
  const int key = bucket * 4 + flips;
  auto it = f.rasters.find(key);
  if (it == f.rasters.end()) {
    const auto began = std::chrono::steady_clock::now();
    const bool store = !RasterStoreFolder().empty();
    const uint64_t storeKey = store ? raster_store::Key(f.bytes, bucket, flips) : 0;
    SDL_Surface* surface = store ? raster_store::Load(storeKey) : nullptr;
    const bool stored = surface != nullptr;
    if (!stored) {
      NC_IGNORE_LIBRARY_LEAKS();
      SDL_RWops* rw = SDL_RWFromConstMem(f.bytes.data(), static_cast<int>(f.bytes.size()));
      surface = rw ? IMG_LoadSizedSVG_RW(rw, wide ? bucket : 0, wide ? 0 : bucket) : nullptr;
      if (rw) SDL_RWclose(rw);
      if (surface && surface->format->BytesPerPixel == 4) FlipPixels(surface, flips);
    }
    SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
    Raster r;
    if (texture) {
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
      r.texture = texture;
      r.width = surface->w;
      r.height = surface->h;
      r.opaque = surface->format->BytesPerPixel == 4 && AllOpaque(surface);
      if (surface->format->BytesPerPixel == 4 && surface->w * surface->h >= kMinSplitArea)
        r.cells = CoverCells(surface->pixels, surface->w, surface->h, surface->pitch,
                             surface->format->Amask, &r.cellsX, &r.cellsY);
      ++rasterizeCount_;
      if (stored) {
        ++storeLoadCount_;
      } else if (store) {
        raster_store::Save(storeKey, surface);
      }
    } else {
      Log::Error("cannot rasterise sprite '" + Excerpt(path) + "' at " +
                 std::to_string(bucket) + " px: " + Excerpt(SDL_GetError()));
    }
    if (surface) SDL_FreeSurface(surface);
    it = f.rasters.emplace(key, r).first;
    rasterizeSeconds_ +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  }
  it->second.lastUsedFrame = frame_;
  return it->second.texture ? &it->second : nullptr;
}

void SvgCache::EndFrame() {
  if (frame_ % 60 != 0) return;  // ageing is coarse; no need to walk the cache every frame
  for (auto& [path, f] : files_) {
    for (auto it = f.rasters.begin(); it != f.rasters.end();) {
      // Sweeps run on multiples of 60, so an idle raster can outlive kMaxIdleFrames by up to a
      // sweep interval.
      if (frame_ - it->second.lastUsedFrame > kMaxIdleFrames) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        // erase returns the next entry, so the loop advances itself only when nothing was removed.
        it = f.rasters.erase(it);
      } else {
        ++it;
      }
    }
  }
}

// Destroys the textures but keeps file bytes and sizes, so the next Get makes a raster again
// without reading the file. Raster pointers handed out earlier become invalid.
void SvgCache::ClearRasters() {
  for (auto& [path, f] : files_) {
    for (auto& [bucket, r] : f.rasters)
      if (r.texture) SDL_DestroyTexture(r.texture);
    f.rasters.clear();
  }
}

size_t SvgCache::RasterCount() const {
  size_t n = 0;
  // Flipped rasters and remembered failures are counted as well.
  for (const auto& [path, f] : files_) n += f.rasters.size();
  return n;
}

std::vector<std::pair<int, int>> SvgCache::RasterSizes(std::string_view path) const {
  std::vector<std::pair<int, int>> out;
  auto it = files_.find(path);
  // Asking about a path that was never loaded gives an empty list and does not load it.
  if (it == files_.end()) return out;
  // Mirror images and failed entries are left out, so each size appears for its unflipped raster.
  for (const auto& [key, r] : it->second.rasters)
    if (r.texture && key % 4 == kNoFlip) out.emplace_back(r.width, r.height);
  return out;
}

}  // namespace platform
