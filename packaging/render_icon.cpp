// Build tool: rasterises the game's SVG icon into the PNG sizes desktops expect, with the
// same SVG renderer the game draws its art with.
//
//   nc_render_icon ICON.svg OUT_DIR SIZE...   writes OUT_DIR/<SIZE>x<SIZE>/nanaclimb.png

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: nc_render_icon ICON.svg OUT_DIR SIZE...\n");
    return 2;
  }
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 8 || size > 1024) {
      std::fprintf(stderr, "nc_render_icon: '%s' is not a size from 8 to 1024\n", argv[i]);
      return 2;
    }
    SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
    if (!rw) {
      std::fprintf(stderr, "nc_render_icon: cannot open %s: %s\n", argv[1], SDL_GetError());
      return 1;
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, size, size);
    SDL_RWclose(rw);
    if (!s) {
      std::fprintf(stderr, "nc_render_icon: cannot render %s: %s\n", argv[1], IMG_GetError());
      return 1;
    }
    const std::filesystem::path dir =
        std::filesystem::path(argv[2]) / (std::to_string(size) + "x" + std::to_string(size));
    std::filesystem::create_directories(dir);
    const std::string out = (dir / "nanaclimb.png").string();
    const int rc = IMG_SavePNG(s, out.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
      std::fprintf(stderr, "nc_render_icon: cannot write %s: %s\n", out.c_str(), IMG_GetError());
      return 1;
    }
  }
  return 0;
}
