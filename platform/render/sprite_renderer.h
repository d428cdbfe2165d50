#pragma once
// World renderers: components that draw their object's art in the world.
//
// Every renderer is drawn at its object's world position (its centre), with its
// object's world turn in the 2D plane and its world scale; a negative x or y scale, or a
// spin of 180 degrees about y, shows the mirror image. The position (and a tiled
// texture's offset) is the drawn one of drawn_pose.h: what moves on fixed steps is shown
// between its last two steps, seen through the camera's drawn position. Renderers are drawn in order of
// `sortingOrder` (higher draws later, on top); equal orders draw farther objects (larger
// world z) first, then in the order the renderers were enabled.
//
// Colour: the art is multiplied by the renderer's `color` and its material's colour.
// A renderer uses a shared material (material.h) unless it has taken its own copy:
//   renderer->OwnMaterial()->color = yellow;    // tints this renderer only
//   renderer->SharedMaterial()->color = yellow; // tints every user of the material
// The own copy is made on the first call of OwnMaterial() from the shared material as it
// is then; it belongs to the renderer and is destroyed with it. A copy of the object
// (Instantiate) starts from the shared material again.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/math.h"
#include "platform/render/drawn_pose.h"
#include "platform/render/material.h"
#include "platform/render/renderer2d.h"

namespace platform {

class Camera;
class Engine;

class WorldRenderer : public Component {
 public:
  // Path of the SVG under the assets folder, e.g. "art/platform_green.svg".
  std::string sprite;
  // World units covered before the object's scale.
  Vec2 size{1, 1};
  Color color{};
  int sortingOrder = 0;
  MaterialRef material;

  ~WorldRenderer() override;
  void OnEnable() override;
  void OnDisable() override;

  // The shared material (the default one when none is set).
  Material* SharedMaterial() const { return material.Get(); }
  void SetSharedMaterial(Material* m) { material.material = m; }
  // This renderer's own material, copied from the shared one on the first call.
  Material* OwnMaterial();
  bool HasOwnMaterial() const { return own_ != nullptr; }
  // What the renderer draws with: its own copy if it has one, else the shared one.
  Material* ActiveMaterial() const { return own_ ? own_.get() : SharedMaterial(); }

  // Draws through `camera` into the view. Renderers that fall outside the view skip
  // their drawing (and rasterising).
  virtual void Draw(Renderer2D& renderer, const Camera& camera) = 0;

  // Every renderer of `engine` that is active and enabled, in drawing order.
  static std::vector<WorldRenderer*> DrawList(const Engine& engine);

  // Where the last drawn frame showed the object (world units) and the texture offset.
  const DrawnPose& LastDrawnPose() const { return lastDrawn_; }

 protected:
  // Declares the fields shared by every renderer on a derived class's list.
  template <class T>
  static void DeclareCommonFields(FieldList<T>& f) {
    f.template Add<std::string>("sprite", &T::sprite);
    f.template Add<Vec2>("size", &T::size);
    f.template Add<Color>("color", &T::color);
    f.template Add<int>("sortingOrder", &T::sortingOrder);
    f.template Add<MaterialRef>("material", &T::material);
  }
  // Where the object's transform puts a `localSize` rectangle, in view pixels: centre,
  // size, clockwise screen angle and whether it is mirrored; the centre is the drawn
  // position, and `textureOffset` the drawn one of the offset given.
  struct Placement {
    Vec2 center;
    Vec2 size;
    float angleDegrees = 0;
    bool mirrored = false;
    Vec2 textureOffset;
  };
  Placement Place(const Camera& camera, Vec2 localSize, Vec2 textureOffset = {}) const;
  Color Tint() const;

 private:
  void Unlist();
  std::unique_ptr<Material> own_;
  // Drawing state only, updated where the renderer is placed.
  mutable DrawnTrack track_;
  mutable DrawnPose lastDrawn_;
  uint64_t enableSequence_ = 0;
  bool listed_ = false;
};

// A sprite: the SVG fitted into `size` (keeping its aspect), centred on the object.
// With `coverView` it is a full-screen backdrop instead: the art covers the camera's
// whole view, whatever the screen's shape (keeping its aspect, centred on the view,
// cropped where the view is of another shape); `size` and the transform are not used.
class SpriteRenderer : public WorldRenderer {
 public:
  bool flipX = false;
  bool flipY = false;
  bool coverView = false;

  static void DeclareFields(FieldList<SpriteRenderer>& f);
  void Draw(Renderer2D& renderer, const Camera& camera) override;
};

// A quad of `size` world units filled with the SVG in tiles: the material's
// mainTextureScale says how many tiles fit across the quad, its mainTextureOffset shifts
// them (in tiles) and, with `repeat`, the texture wraps so that the offset scrolls it
// endlessly. Parallax layers are made of these. Drawn upright: the object's turn is not
// applied, its scale is.
class TiledRenderer : public WorldRenderer {
 public:
  static void DeclareFields(FieldList<TiledRenderer>& f);
  void Draw(Renderer2D& renderer, const Camera& camera) override;
};

}  // namespace platform
