#pragma once
// Platform: the component on the root of every platform template, and PlatformWrap,
// the designers' record of a template with the lowest difficulty level that admits it.
#include <string>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"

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

  static void DeclareFields(platform::FieldList<Platform>& f);
};

struct PlatformWrap {
  int difficaltLvl = 0;
  platform::TemplateRef platform;
  bool operator==(const PlatformWrap&) const = default;
};

// Content form: { "difficaltLvl": 1, "platform": "templates/hospital/pill" }.
void ReadField(const platform::ContentValue& v, PlatformWrap& out, platform::ReadContext& ctx);
