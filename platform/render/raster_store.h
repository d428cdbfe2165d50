#pragma once
// Rasterised art and rendered strings kept on disk across launches, so that a launch shows
// its first screen without rasterising it again (the home screen's 20 pictures cost 30 to
// 50 ms, the hospital backdrop alone 27 ms; its 22 strings 8 to 15 ms). Internal to
// platform/render: SvgCache and TextCache ask it before rasterising and hand it what they
// rasterised.
//
// Contract:
// - Off until the app names a folder (SetRasterStoreFolder); tests and tools keep none.
// - A stored raster holds the exact pixels the rasteriser made, so a picture drawn from
//   it is the same, byte for byte. Its key covers the SVG's bytes, the raster size asked
//   for, the mirroring and the rasteriser's version: a changed file or a new SDL_image
//   never finds an old raster. A string's key covers the font file's bytes, the text,
//   size, wrap width and alignment, and the versions of SDL_ttf, FreeType and HarfBuzz.
// - A file that is damaged, cut short or made by something else reads as missing (and is
//   written anew); a folder that cannot be written is logged once and then left alone.
// - At most kMaxFiles rasters are kept: writing one more removes the least recently used.
// - Files are written under a temporary name ("<name>.tmp<pid>") and renamed into place,
//   so launches that run at once never read half a file. Naming the folder removes the
//   temporaries of launches that ended mid-write (their process is gone, or the file is
//   older than ten minutes).
// - The folder must be the game's own: a folder that is a symbolic link is refused with
//   one error line (nothing read, written or removed there), so trimming can never remove
//   another program's files. Only regular files named as the store names them are read,
//   counted and removed; a raster is never read through a link, nor from a FIFO or device.

#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace platform {

// The folder rasters are kept in (created when first written); empty keeps none. Refuses a
// folder that is a symbolic link, and removes stale temporaries (see above).
void SetRasterStoreFolder(std::string folder);
const std::string& RasterStoreFolder();

namespace raster_store {

inline constexpr size_t kMaxFiles = 256;

// The key of the raster of `svg` (the file's bytes) asked for at `bucket` pixels with
// `flips`.
uint64_t Key(std::string_view svg, int bucket, int flips);
// A digest of a font file's bytes, for TextKey.
uint64_t Digest(std::string_view bytes);
// The key of `text` rendered in the font of digest `font` at `sizePx`, wrapped at
// `wrapWidth` (0: not wrapped) with alignment `align`.
uint64_t TextKey(uint64_t font, std::string_view text, int sizePx, int wrapWidth, int align);
// The stored raster, a new 32-bit surface the caller frees; null when there is none.
SDL_Surface* Load(uint64_t key);
// Keeps `surface` (32 bits a pixel) under `key`; quietly nothing without a folder.
void Save(uint64_t key, SDL_Surface* surface, size_t maxFiles = kMaxFiles);
// The file a key is kept in (tests).
std::string PathOf(uint64_t key);

}  // namespace raster_store
}  // namespace platform
