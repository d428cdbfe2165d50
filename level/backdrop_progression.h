#pragma once
// The backdrop's progression with height: as the camera rises, a theme's backdrop changes
// by stops given in its content (the light and tint of its layers, props fading in), so
// that the climb shows how far it has come. It changes colours and nothing else: it reads
// the camera and writes material and renderer colours, which play never reads, so a
// seeded run plays the same with it or without it.
//
// Height is the camera's rise since the progression started (the scene's start), in world
// units; the camera keeps the granny a fixed distance above the view's bottom, so it is
// her best height within a unit or so.
//
// Content form (one per theme, inside the theme's parallax template under the camera, so
// that only the theme in use runs):
//   {"type": "BackdropProgression",
//    "materials": ["HellParallaxFar", "HellColumn"],
//    "stops": [{"height": 0, "tint": "#ffffff"}, {"height": 150, "tint": "#ffc0a0"}],
//    "props": [{"renderer": "HellParallax/Embers", "from": 60, "to": 120}]}
// Each material's colour becomes its colour at the start times the tint, which is
// interpolated linearly between the stops around the height (the first stop's below it,
// the last one's above). A prop's renderer is hidden below `from`, shown whole from `to`,
// its colour's alpha fading in between.
#include <vector>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/render/material.h"
#include "platform/render/sprite_renderer.h"

struct BackdropStop {
  float height = 0;
  platform::Color tint{};
  bool operator==(const BackdropStop&) const = default;
};

struct BackdropProp {
  platform::Handle<platform::WorldRenderer> renderer;
  float from = 0;
  float to = 0;
};

// Content forms: {"height": h, "tint": colour}; a list of stops must rise strictly in
// height. {"renderer": path, "from": h0, "to": h1} with h0 <= h1.
void ReadField(const platform::ContentValue& v, BackdropStop& out, platform::ReadContext& ctx);
void ReadField(const platform::ContentValue& v, std::vector<BackdropStop>& out,
               platform::ReadContext& ctx);
void ReadField(const platform::ContentValue& v, BackdropProp& out, platform::ReadContext& ctx);
// A copied prop points at the copy of its renderer when that lies in the copied tree.
void CopyField(const BackdropProp& from, BackdropProp& to, const platform::CloneMap& map);

class BackdropProgression : public platform::Component {
 public:
  // --- designer fields ---
  std::vector<platform::MaterialRef> materials;
  std::vector<BackdropStop> stops;
  std::vector<BackdropProp> props;

  static void DeclareFields(platform::FieldList<BackdropProgression>& f);

  // The tint at `height`: white without stops.
  static platform::Color TintAt(const std::vector<BackdropStop>& stops, float height);
  // How much of a prop shows at `height`, 0 (hidden) to 1.
  static float ShownAt(const BackdropProp& prop, float height);

  // Takes the materials' and props' colours as they are now for the start, and applies
  // height 0.
  void Start() override;
  // Follows the camera: applies its rise since Start.
  void LateUpdate() override;
  // Gives the shared materials their colours from the start back, so the next load of the
  // scene starts from them.
  void OnDestroy() override;

  // Shows the backdrop as at `height` (the tools that measure the themes call this).
  // Does nothing before Start.
  void ApplyAt(float height);
  float Height() const;

 private:
  std::vector<platform::Color> baseColors_;
  std::vector<float> propBaseAlpha_;
  float startY_ = 0;
  float applied_ = -1;
  bool started_ = false;
};
