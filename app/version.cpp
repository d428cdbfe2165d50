/*
 * Builds the --version text. For each SDL library it compares the version macro, fixed when this
 * code was compiled, with the answer of the library loaded at run time, and Line mentions the
 * first only where the two differ.
 */
#include "app/version.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <box2d/box2d.h>

#include <cstdio>

namespace app {
namespace {

std::string Dotted(int major, int minor, int patch) {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d.%d", major, minor, patch);
  return text;
}

// Compares the dotted texts, so a difference in any of the three numbers adds the bracketed part.
// The returned line carries its own newline.
std::string Line(const char* name, const SDL_version& linked, const SDL_version& built) {
  std::string line = std::string(name) + " " + Dotted(linked.major, linked.minor, linked.patch);
  const std::string b = Dotted(built.major, built.minor, built.patch);
  if (b != Dotted(linked.major, linked.minor, linked.patch)) line += " (built with " + b + ")";
  return line + "\n";
}

}  // namespace

const char* GameVersion() { return NC_VERSION; }

std::string VersionText() {
  std::string text = std::string("nanaclimb ") + GameVersion() + "\n";
  SDL_version linked;
  SDL_version built;
  SDL_GetVersion(&linked);
  // The macros fill the one shared built variable, so each must run just before the Line call that
  // reads it.
  SDL_VERSION(&built);
  text += Line("SDL2", linked, built);
  SDL_IMAGE_VERSION(&built);
  text += Line("SDL2_image", *IMG_Linked_Version(), built);
  SDL_TTF_VERSION(&built);
  text += Line("SDL2_ttf", *TTF_Linked_Version(), built);
  SDL_MIXER_VERSION(&built);
  text += Line("SDL2_mixer", *Mix_Linked_Version(), built);
  // Box2D has no separate build-time number: b2_version is the linked library's.
  text += "Box2D " + Dotted(b2_version.major, b2_version.minor, b2_version.revision) + "\n";
  return text;
}

}  // namespace app
