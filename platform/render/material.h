#pragma once
// Materials: how a renderer colours and places its texture.
//
// A material has a colour (multiplied with the renderer's own colour and the art), a
// main-texture offset and scale (tiling) and a repeat flag. Only tiled renderers use
// the offset, scale and repeat flag; sprites use the colour alone.
//
// Sharing: materials are shared by name. Materials::Shared("SkyLayer") returns the one
// material of that name, made with the defaults on first use; it lives until the process
// ends, so a Material* from it never dangles. Changing a shared material changes every
// renderer that uses it. A renderer that must look different on its own takes its own
// copy (WorldRenderer::OwnMaterial), which it owns and which dies with it.
//
// In content files a material field is the shared material's name, or an object that
// also sets properties of that shared material:
//   "material": "SkyLayer"
//   "material": { "name": "SkyLayer", "color": [1, 1, 1, 0.8], "offset": [0, 0],
//                 "tiling": [1, 2], "repeat": true }
// Properties given this way apply when the file is loaded, to every user of the name.

#include <string>
#include <string_view>

#include "platform/content.h"
#include "platform/math.h"

namespace platform {

class Material {
 public:
  explicit Material(std::string materialName) : name(std::move(materialName)) {}

  std::string name;
  Color color{};
  // In tiles of the texture, texture y up: +y moves the picture down on screen.
  Vec2 mainTextureOffset{};
  // Repeats of the texture across a tiled renderer (x, y); 0 or less counts as 1.
  Vec2 mainTextureScale{1, 1};
  // Whether the texture wraps around (endless scrolling) or shows once.
  bool repeat = true;
};

namespace Materials {
// The name of the material every renderer uses unless told otherwise.
inline constexpr std::string_view kDefault = "Default";
// The shared material named `name`, made with the defaults on first use. An empty name
// means kDefault.
Material* Shared(std::string_view name);
// The shared material named `name` if it exists, else null.
Material* Find(std::string_view name);
}  // namespace Materials

// A designer field naming a shared material. Null means the default material.
struct MaterialRef {
  Material* material = nullptr;
  Material* Get() const { return material ? material : Materials::Shared(Materials::kDefault); }
  bool operator==(const MaterialRef&) const = default;
};

void ReadField(const ContentValue& v, MaterialRef& out, ReadContext& ctx);

}  // namespace platform
