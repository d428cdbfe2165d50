#include "platform/render/renderer_choice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <vector>

namespace platform {

bool IsSoftwareRasteriser(std::string_view glRenderer) {
  std::string lower(glRenderer);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  for (const char* name : {"llvmpipe", "softpipe", "swrast"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

std::string GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
  const std::string_view name = info.name;
  if (name.rfind("opengl", 0) != 0) return {};  // "opengl", "opengles2", "opengles"
  // SDL's OpenGL renderers keep their context current on the thread that drew last.
  if (!SDL_GL_GetCurrentContext()) return {};
  using GetString = const unsigned char*(SDLCALL*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return {};
  constexpr unsigned int kGlRenderer = 0x1F01;  // GL_RENDERER
  const unsigned char* text = getString(kGlRenderer);
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

namespace {
// A texture of w x h texels all of one ARGB colour; null on failure.
SDL_Texture* SolidTexture(SDL_Renderer* renderer, int w, int h, Uint32 argb) {
  SDL_Texture* t =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) return nullptr;
  const std::vector<Uint32> texels(static_cast<size_t>(w) * static_cast<size_t>(h), argb);
  SDL_UpdateTexture(t, nullptr, texels.data(), w * 4);
  return t;
}

double CpuSeconds() {
  // The process's processor time: every thread, a rasteriser's workers included.
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}
}  // namespace

double ProbeFrameCost(SDL_Renderer* renderer, int frames) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w < 1 || h < 1) return -1;
  // Dark, so that the frames shown while probing look like the window before its first.
  SDL_Texture* backdrop = SolidTexture(renderer, w, h, 0xff101010u);
  SDL_Texture* art = SolidTexture(renderer, w, (h + 1) / 2, 0x80000000u);
  double cost = -1;
  if (backdrop && art) {
    SDL_SetTextureBlendMode(backdrop, SDL_BLENDMODE_NONE);
    SDL_SetTextureBlendMode(art, SDL_BLENDMODE_BLEND);
    SDL_RenderSetVSync(renderer, 0);
    const SDL_Rect lower{0, h / 2, w, (h + 1) / 2};
    double start = 0;
    for (int i = 0; i <= frames; ++i) {
      if (i == 1) start = CpuSeconds();  // the first frame only warms up
      SDL_RenderCopy(renderer, backdrop, nullptr, nullptr);
      SDL_RenderCopy(renderer, art, nullptr, &lower);
      SDL_RenderPresent(renderer);
    }
    cost = (CpuSeconds() - start) / std::max(1, frames);
  }
  if (art) SDL_DestroyTexture(art);
  if (backdrop) SDL_DestroyTexture(backdrop);
  return cost;
}

}  // namespace platform
