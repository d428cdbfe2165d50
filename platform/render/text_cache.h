#pragma once
// Rendered strings, cached. Internal to platform/render.
//
// Strings are rendered once in white through SDL2_ttf and tinted when drawn (a texture
// colour modulation), so one cached texture serves every colour: the cache key is
// (text, size, wrap width, alignment, face). Strings not drawn for kMaxIdleFrames are dropped,
// so a score counter that changes every frame does not pile up textures.
//
// The body face is DejaVu Sans Bold, shipped in assets/fonts; if that file is missing the
// system copy of the font package is used. Without either, text draws nothing and one
// error line says why. The title face (Cherry Bomb, also in assets/fonts) falls back to
// the body face where its file is missing or unreadable (one error line).

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/render/renderer2d.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace platform {

class TextCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;  // null for an empty or unrenderable text
    int width = 0;
    int height = 0;
    uint64_t lastUsedFrame = 0;
  };

  TextCache(SDL_Renderer* renderer, std::string assetsDir);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The rendered text for these settings; never null (an entry without texture when
  // nothing can be drawn). Valid until the next EndFrame.
  const Entry& Get(std::string_view text, int sizePx, int wrapWidth, HAlign align,
                   FontFace face = FontFace::Body);

  void BeginFrame() { ++frame_; }
  void EndFrame();
  void Clear();

  static constexpr uint64_t kMaxIdleFrames = 120;
  static constexpr int kMinSize = 4;
  static constexpr int kMaxSize = 512;

  size_t EntryCount() const { return entries_.size(); }
  // Textures made so far (a new texture may reuse a freed one's address).
  uint64_t TexturesMade() const { return texturesMade_; }
  // Font sizes opened, and seconds spent opening them and rendering strings (start-up
  // traces).
  size_t FontCount() const { return fonts_.size(); }
  // Strings read from the raster store (raster_store.h) instead of rendered.
  uint64_t StoreLoadCount() const { return storeLoadCount_; }
  double FontOpenSeconds() const { return fontOpenSeconds_; }
  double RenderSeconds() const { return renderSeconds_; }
  // The font file in use; empty when none could be opened yet or at all.
  const std::string& FontPath() const { return faces_[0].path; }

 private:
  struct Face {
    std::string path;
    bool failed = false;
    // The font file's bytes, which every open size reads from.
    std::string bytes;
    // Digest of the bytes, for the raster store; 0 until made.
    uint64_t digest = 0;
  };
  TTF_Font* Font(int sizePx, FontFace face);
  // Reads the face's file the first time it is asked for; false when it cannot be had.
  bool ReadFace(FontFace face);

  SDL_Renderer* renderer_;
  std::string assetsDir_;
  Face faces_[2];
  bool ttfStarted_ = false;
  bool ttfFailed_ = false;
  // (face, size)
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
  // (text, size, wrap width, alignment, face); transparent, so a lookup by a string_view
  // makes no string. Written out because clang cannot compare tuples of string and
  // string_view.
  struct KeyLess {
    using is_transparent = void;
    using View = std::tuple<std::string_view, int, int, int, int>;
    static View AsView(const std::tuple<std::string, int, int, int, int>& k) {
      return {std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k), std::get<4>(k)};
    }
    static const View& AsView(const View& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return AsView(a) < AsView(b);
    }
  };
  std::map<std::tuple<std::string, int, int, int, int>, Entry, KeyLess> entries_;
  uint64_t frame_ = 0;
  uint64_t texturesMade_ = 0;
  double fontOpenSeconds_ = 0;
  uint64_t storeLoadCount_ = 0;
  double renderSeconds_ = 0;
};

}  // namespace platform
