// libFuzzer target for the raster store's file reader, which reads whatever files the
// data folder holds at every launch. Built by `make fuzz`; see tests/fuzz/README.md.
//
// The input is written as a kept raster and read back. The key it is filed under is the
// one its own header names (bytes 8 to 15), so that mutations get past the key check to
// the size and pixel checks. Besides not crashing: a raster it accepts is a 32-bit surface
// of 1 to 4096 pixels a side, exactly as long as the file says, whose pixels are the file's.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/render/raster_store.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("nc-fuzz-raster-" + std::to_string(::getpid())))
            .string();
    std::filesystem::create_directories(dir);
    platform::SetRasterStoreFolder(dir);
    std::atexit([] { std::filesystem::remove_all(platform::RasterStoreFolder()); });
    return dir;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Folder();
  uint64_t key = 0;
  if (size >= 16) std::memcpy(&key, data + 8, sizeof key);
  const std::string path = platform::raster_store::PathOf(key);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  SDL_Surface* s = platform::raster_store::Load(key);
  if (s) {
    constexpr size_t kHeader = 32;
    const size_t row = static_cast<size_t>(s->w) * 4;
    if (s->w < 1 || s->h < 1 || s->w > 4096 || s->h > 4096 || s->format->BitsPerPixel != 32 ||
        size != kHeader + row * static_cast<size_t>(s->h))
      std::abort();
    for (int y = 0; y < s->h; ++y) {
      if (std::memcmp(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                      data + kHeader + row * static_cast<size_t>(y), row) != 0)
        std::abort();
    }
    SDL_FreeSurface(s);
  }
  std::filesystem::remove(path);
  return 0;
}
