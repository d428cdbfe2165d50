#pragma once
// The shell every shooter throws: a copy of one of its shell templates.
#include <vector>

#include "platform/content.h"
#include "platform/math.h"
#include "platform/random.h"
#include "platform/scene_object.h"

namespace platform {
class Engine;
}

// A copy of one of `prefabs` at `at`, unrotated and without a parent, the template drawn
// evenly among the live ones with `random`. Null, without a draw, when no template is live
// or there is no source to draw from.
platform::SceneObject* NewShell(platform::Engine& engine,
                                const std::vector<platform::TemplateRef>& prefabs,
                                platform::Vec3 at, platform::GameRandom* random);
