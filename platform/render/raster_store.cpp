#include "platform/render/raster_store.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/fnv.h"
#include "platform/log.h"
#include "platform/regular_file.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string g_folder;
bool g_writeFailed = false;  // logged once for the folder in use
bool g_linked = false;       // the folder is a symbolic link: neither read nor written

// File layout: magic, key, width, height, SDL pixel format, then width x height pixels of
// 4 bytes, rows top to bottom, no padding.
constexpr char kMagic[8] = {'N', 'C', 'R', 'A', 'S', 'T', '1', '\0'};
struct Header {
  char magic[8];
  uint64_t key;
  uint32_t width;
  uint32_t height;
  uint32_t format;
  uint32_t reserved;
};
constexpr uint32_t kMaxSide = 4096;  // SvgCache::kMaxRasterSide

// A temporary older than this is stale whoever wrote it: writing one takes milliseconds.
constexpr auto kStaleTemporaryAge = std::chrono::minutes(10);

bool IsHexName(std::string_view name) {
  return name.size() == 16 && name.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}
constexpr std::string_view kExtension = ".raster";
constexpr std::string_view kTempMark = ".raster.tmp";

// A kept raster's name, as PathOf makes it: 16 hex digits and ".raster".
bool IsRasterName(std::string_view name) {
  return name.size() == 16 + kExtension.size() && name.substr(16) == kExtension &&
         IsHexName(name.substr(0, 16));
}

// The writer's process id in a temporary's name ("<16 hex>.raster.tmp<pid>"), if it is one.
std::optional<pid_t> TemporaryWriter(std::string_view name) {
  if (name.size() <= 16 + kTempMark.size() || !IsHexName(name.substr(0, 16)) ||
      name.substr(16, kTempMark.size()) != kTempMark)
    return std::nullopt;
  const std::string_view digits = name.substr(16 + kTempMark.size());
  pid_t pid = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (ec != std::errc() || end != digits.data() + digits.size() || pid <= 0) return std::nullopt;
  return pid;
}

// Whether the launch that wrote a temporary is gone: no such process any more (this one
// has written nothing yet when it looks), or the file is older than any write takes.
bool WriterIsGone(pid_t pid, const fs::directory_entry& e) {
  if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)) return true;
  std::error_code ec;
  const auto when = e.last_write_time(ec);
  return !ec && fs::file_time_type::clock::now() - when > kStaleTemporaryAge;
}

// What the rasteriser and the font renderer make: 32 bits in 4 bytes a pixel, packed.
// (A format word that says 32 bits in 3 bytes reads, in SDL, as a surface of another
// layout than the file's.)
bool IsFourBytePixelFormat(uint32_t format) {
  return SDL_PIXELTYPE(format) == SDL_PIXELTYPE_PACKED32 && SDL_BITSPERPIXEL(format) == 32 &&
         SDL_BYTESPERPIXEL(format) == 4;
}

// A real folder, not a symbolic link to one (where trimming would remove other
// programs' files). A folder that does not exist yet is real: it is made as one.
bool IsLink(const std::string& folder) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(folder, ec));
}

bool RefuseLinkedFolder() {
  if (g_linked || !IsLink(g_folder)) return g_linked;
  g_linked = true;
  Log::Error("not keeping rasterised art in " + Excerpt(g_folder) +
             ": it is a symbolic link, not a folder of the game's own; art is rasterised at "
             "every launch");
  return true;
}

// Removes the temporaries that launches which ended mid-write left behind.
void RemoveStaleTemporaries() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(g_folder, ec)) {
    const std::optional<pid_t> writer = TemporaryWriter(e.path().filename().string());
    if (!writer || !fs::is_regular_file(e.symlink_status(ec))) continue;
    if (WriterIsGone(*writer, e)) fs::remove(e.path(), ec);
  }
}

}  // namespace

void SetRasterStoreFolder(std::string folder) {
  g_folder = std::move(folder);
  g_writeFailed = false;
  g_linked = false;
  if (g_folder.empty() || RefuseLinkedFolder()) return;
  RemoveStaleTemporaries();
}

const std::string& RasterStoreFolder() {
  return g_folder;
}

namespace raster_store {

uint64_t Key(std::string_view svg, int bucket, int flips) {
  const SDL_version* v = IMG_Linked_Version();
  const int numbers[] = {v ? v->major : 0, v ? v->minor : 0, v ? v->patch : 0, bucket, flips};
  uint64_t h = Fnv1a(kFnvOffset, kMagic, sizeof kMagic);
  h = Fnv1a(h, numbers, sizeof numbers);
  return Fnv1a(h, svg.data(), svg.size());
}

uint64_t Digest(std::string_view bytes) {
  // Eight bytes a step: a font file is about 700 KB.
  uint64_t h = kFnvOffset;
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, 8);
    h = (h ^ word) * kFnvPrime;
    h ^= h >> 29;
  }
  return Fnv1a(h, bytes.data() + i, bytes.size() - i);
}

uint64_t TextKey(uint64_t font, std::string_view text, int sizePx, int wrapWidth, int align) {
  const SDL_version* v = TTF_Linked_Version();
  int ft[3] = {0, 0, 0}, hb[3] = {0, 0, 0};
  TTF_GetFreeTypeVersion(&ft[0], &ft[1], &ft[2]);
  TTF_GetHarfBuzzVersion(&hb[0], &hb[1], &hb[2]);
  const int numbers[] = {v ? v->major : 0, v ? v->minor : 0, v ? v->patch : 0, ft[0], ft[1],
                         ft[2], hb[0], hb[1], hb[2], sizePx, wrapWidth, align};
  uint64_t h = Fnv1a(kFnvOffset, "text", 4);
  h = Fnv1a(h, &font, sizeof font);
  h = Fnv1a(h, numbers, sizeof numbers);
  return Fnv1a(h, text.data(), text.size());
}

std::string PathOf(uint64_t key) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.raster", static_cast<unsigned long long>(key));
  return (fs::path(g_folder) / name).string();
}

SDL_Surface* Load(uint64_t key) {
  if (g_folder.empty() || g_linked) return nullptr;
  const std::string path = PathOf(key);
  // Never through a link: it leads outside the folder.
  std::error_code linkError;
  if (fs::is_symlink(fs::symlink_status(path, linkError))) return nullptr;
  std::string error;
  std::FILE* f = OpenRegularFile(path, &error);
  if (!error.empty()) Log::Error("stored raster " + Excerpt(path) + " not used: " + error);
  if (!f) return nullptr;
  SDL_Surface* surface = nullptr;
  Header h{};
  long size = -1;
  if (std::fread(&h, sizeof h, 1, f) == 1 && std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  const bool sane = size > 0 && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.key == key &&
                    h.width >= 1 && h.height >= 1 && h.width <= kMaxSide && h.height <= kMaxSide &&
                    IsFourBytePixelFormat(h.format) &&
                    static_cast<size_t>(size) == sizeof h + size_t{h.width} * h.height * 4 &&
                    std::fseek(f, sizeof h, SEEK_SET) == 0;
  if (sane)
    surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(h.width),
                                             static_cast<int>(h.height), 32, h.format);
  const size_t row = size_t{h.width} * 4;
  // Read straight into the surface: rows of 4-byte pixels have no padding.
  if (surface && (surface->format->format != h.format || size_t(surface->pitch) != row ||
                  std::fread(surface->pixels, row, h.height, f) != h.height)) {
    SDL_FreeSurface(surface);
    surface = nullptr;
  }
  std::fclose(f);
  if (surface) {
    // Used now: the last to be removed when the folder is full.
    std::error_code ec;
    fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
  }
  return surface;
}

namespace {
// Removes the least recently used rasters until at most `keep` are left. Only the
// store's own files count and go: regular files named as PathOf names them.
void Trim(size_t keep) {
  std::error_code ec;
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  for (const auto& e : fs::directory_iterator(g_folder, ec)) {
    if (!IsRasterName(e.path().filename().string()) || !fs::is_regular_file(e.symlink_status(ec)))
      continue;
    const auto when = e.last_write_time(ec);
    if (!ec) files.emplace_back(when, e.path());
  }
  if (files.size() <= keep) return;
  std::sort(files.begin(), files.end());
  for (size_t i = 0; i + keep < files.size(); ++i) fs::remove(files[i].second, ec);
}
}  // namespace

void Save(uint64_t key, SDL_Surface* surface, size_t maxFiles) {
  if (g_folder.empty() || g_writeFailed || g_linked || !surface ||
      surface->format->BytesPerPixel != 4 || surface->w < 1 || surface->h < 1)
    return;
  // Kept in the rasteriser's own format: a texture of another pixel format would blend
  // with other rounding (SDL picks its blitter by format), so the picture would change.
  std::error_code ec;
  // Looked at again here: the folder may have been replaced by a link since the launch.
  if (RefuseLinkedFolder()) return;
  fs::create_directories(g_folder, ec);
  const std::string path = PathOf(key);
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.key = key;
  h.width = static_cast<uint32_t>(surface->w);
  h.height = static_cast<uint32_t>(surface->h);
  h.format = surface->format->format;
  bool ok = false;
  if (std::FILE* f = std::fopen(temp.c_str(), "wb")) {
    ok = std::fwrite(&h, sizeof h, 1, f) == 1;
    const size_t row = size_t{h.width} * 4;
    for (int y = 0; ok && y < surface->h; ++y)
      ok = std::fwrite(static_cast<const unsigned char*>(surface->pixels) + y * size_t(surface->pitch),
                       1, row, f) == row;
    ok = std::fclose(f) == 0 && ok;
  }
  if (ok) {
    fs::rename(temp, path, ec);
    ok = !ec;
  }
  if (!ok) {
    fs::remove(temp, ec);
    g_writeFailed = true;
    Log::Error("cannot keep rasterised art in " + Excerpt(g_folder) +
               "; it will be rasterised at every launch");
    return;
  }
  Trim(maxFiles);
}

}  // namespace raster_store
}  // namespace platform
