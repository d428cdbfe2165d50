#include "platform/render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>

#include "platform/log.h"
#include "platform/regular_file.h"
#include "platform/render/raster_store.h"

namespace platform {

namespace {
constexpr const char* kBundledFont = "fonts/DejaVuSans-Bold.ttf";
constexpr const char* kTitleFont = "fonts/CherryBomb-Regular.otf";
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Far above any font the game ships or finds (DejaVu Sans Bold is 0.7 MB).
constexpr size_t kMaxFontBytes = 64 * 1024 * 1024;

int WrappedAlign(HAlign a) {
  switch (a) {
    case HAlign::Center:
      return TTF_WRAPPED_ALIGN_CENTER;
    case HAlign::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    default:
      return TTF_WRAPPED_ALIGN_LEFT;
  }
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string assetsDir)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)) {}

// Textures go first, so the renderer must still exist here. Fonts must be closed before TTF_Quit
// shuts the library down.
TextCache::~TextCache() {
  Clear();
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  fonts_.clear();
  if (ttfStarted_) TTF_Quit();  // counted: balances our TTF_Init only
}

bool TextCache::ReadFace(FontFace face) {
  Face& f = faces_[static_cast<int>(face)];
  if (f.failed) return false;
  if (!f.path.empty()) return true;
  // Read whole, once, and as a regular file only: a FIFO or device in the font's place
  // is refused instead of waited on. Every size opens from these bytes.
  const bool title = face == FontFace::Title;
  const std::string bundled = assetsDir_ + "/" + (title ? kTitleFont : kBundledFont);
  const char* instead = title ? "titles use the body font" : kSystemFont;
  std::string error;
  switch (ReadRegularFile(bundled, kMaxFontBytes, &f.bytes, &error)) {
    case FileRead::kRead:
      f.path = bundled;
      return true;
    case FileRead::kAbsent:
      Log::Error("font '" + bundled + "' is missing; " + (title ? "" : "using ") + instead);
      break;
    case FileRead::kFailed:
      Log::Error("font '" + bundled + "' not used, " + error + "; " + (title ? "" : "using ") + instead);
      break;
  }
  if (title) {
    f.failed = true;
    return false;
  }
  f.path = kSystemFont;
  if (ReadRegularFile(kSystemFont, kMaxFontBytes, &f.bytes, &error) != FileRead::kRead) {
    Log::Error(std::string("cannot open font '") + kSystemFont +
               "': " + (error.empty() ? "no such file" : error) + "; text will not be drawn");
    f.failed = true;
    return false;
  }
  return true;
}

TTF_Font* TextCache::Font(int sizePx, FontFace face) {
  auto it = fonts_.find({static_cast<int>(face), sizePx});
  if (it != fonts_.end()) return it->second;
  if (ttfFailed_) return nullptr;
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      Log::Error(std::string("cannot start the font library: ") + TTF_GetError());
      ttfFailed_ = true;
      return nullptr;
    }
    ttfStarted_ = true;
  }
  // A title face that cannot be had draws in the body face.
  if (!ReadFace(face)) return face == FontFace::Title ? Font(sizePx, FontFace::Body) : nullptr;
  Face& f = faces_[static_cast<int>(face)];
  const auto began = std::chrono::steady_clock::now();
  TTF_Font* font = nullptr;
  if (SDL_RWops* rw = SDL_RWFromConstMem(f.bytes.data(), static_cast<int>(f.bytes.size())))
    font = TTF_OpenFontRW(rw, /*freesrc=*/1, sizePx);
  fontOpenSeconds_ +=
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  if (!font) {
    f.failed = true;
    if (face == FontFace::Title) {
      Log::Error("cannot open font '" + Excerpt(f.path) + "': " + Excerpt(TTF_GetError()) +
                 "; titles use the body font");
      return Font(sizePx, FontFace::Body);
    }
    Log::Error("cannot open font '" + Excerpt(f.path) + "': " + Excerpt(TTF_GetError()) +
               "; text will not be drawn");
    return nullptr;
  }
  fonts_.emplace(std::pair{static_cast<int>(face), sizePx}, font);
  return font;
}

const TextCache::Entry& TextCache::Get(std::string_view text, int sizePx, int wrapWidth,
                                       HAlign align, FontFace face) {
  sizePx = std::clamp(sizePx, kMinSize, kMaxSize);
  wrapWidth = std::max(0, wrapWidth);
  const bool multiline = wrapWidth > 0 || text.find('\n') != std::string_view::npos;
  const int alignKey = multiline ? static_cast<int>(align) : 0;
  const int faceKey = static_cast<int>(face);
  auto it = entries_.find(std::make_tuple(text, sizePx, wrapWidth, alignKey, faceKey));
  if (it == entries_.end()) {
    const auto began = std::chrono::steady_clock::now();
    const double opening = fontOpenSeconds_;
    Entry e;
    if (!text.empty()) {
      if (TTF_Font* font = Font(sizePx, face)) {
        // The face actually drawn with (a missing title face draws in the body face).
        Face& f = faces_[faces_[faceKey].failed ? 0 : faceKey];
        const std::string s(text);
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* surface = nullptr;
        const bool store = !RasterStoreFolder().empty();
        if (store && f.digest == 0) f.digest = raster_store::Digest(f.bytes) | 1;
        const bool keep = store && f.digest != 0;
        const uint64_t storeKey =
            keep ? raster_store::TextKey(f.digest, text, sizePx, wrapWidth, alignKey) : 0;
        if (keep) surface = raster_store::Load(storeKey);
        const bool stored = surface != nullptr;
        if (stored) {
          ++storeLoadCount_;
        } else if (multiline) {
          TTF_SetFontWrappedAlign(font, WrappedAlign(align));
          surface = TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), white,
                                                   static_cast<Uint32>(wrapWidth));
        } else {
          surface = TTF_RenderUTF8_Blended(font, s.c_str(), white);
        }
        if (surface && keep && !stored) raster_store::Save(storeKey, surface);
        if (surface) {
          e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
          ++texturesMade_;
          if (e.texture) {
            SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
            e.width = surface->w;
            e.height = surface->h;
          }
          SDL_FreeSurface(surface);
        }
        if (!e.texture) Log::Error("cannot render text '" + Excerpt(s) + "': " + Excerpt(SDL_GetError()));
      }
    }
    it = entries_.emplace(std::make_tuple(std::string(text), sizePx, wrapWidth, alignKey, faceKey), e)
             .first;
    renderSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() -
                      (fontOpenSeconds_ - opening);
  }
  it->second.lastUsedFrame = frame_;
  return it->second;
}

void TextCache::EndFrame() {
  // Sweeps on every 30th frame only, so an entry can outlive the idle limit a little: last used in
  // frame 100, it passes 120 idle frames at 221 and goes in the sweep at 240.
  if (frame_ % 30 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsedFrame > kMaxIdleFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextCache::Clear() {
  for (auto& [key, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  entries_.clear();
}

}  // namespace platform
