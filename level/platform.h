#pragma once
// Platform: the component on the root of every platform template, and PlatformWrap,
// the designers' record of a template with the lowest difficulty level that admits it.
#include <optional>
#include <string>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/physics2d.h"

class Platform : public platform::Component {
 public:
  // The visible, solid part: a child with a renderer and a box collider on the
  // platform layer (8).
  platform::Handle<platform::SceneObject> visiblePlatform;
  // Radius within which the next platform is placed.
  float maxJumpHeight = 0.0f;
  // X size of the visible part's box collider, in its own units.
  float width = 0.0f;
  // False on a platform that carries a booster: the booster makes the jump.
  bool canJump = true;

  // --- set by the generator as it makes the platform ---
  // Where it was put and the room its art took then (over the whole path of a moving
  // one, the booster's art included). A fixed climb's layout (ClimbMode) places what comes
  // next from these, not from where the platform is now, which depends on when the next
  // one is made: a mover's place on its path, a blink, a used bird's fall.
  platform::Vec3 madeAt{};
  std::optional<platform::Bounds2D> madeFootprint;

  static void DeclareFields(platform::FieldList<Platform>& f);
};

struct PlatformWrap {
  int difficaltLvl = 0;
  platform::TemplateRef platform;
  bool operator==(const PlatformWrap&) const = default;
};

// Content form: { "difficaltLvl": 1, "platform": "templates/hospital/pill" }.
void ReadField(const platform::ContentValue& v, PlatformWrap& out, platform::ReadContext& ctx);
