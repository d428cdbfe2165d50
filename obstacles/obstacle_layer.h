#pragma once
// For the big triggers that look for deadly obstacles only (the weapon's target zone,
// the path-clearing region): put on a layer of their own, that layer is made to meet
// the deadly-obstacle layer (9) alone, so the physics never tests them against the
// platforms, coins and borders they span. The setting lasts for the engine's life: the
// layer is theirs by convention.
#include <string>

namespace platform {
class SceneObject;
}

// False, with an error line naming the object, when its layer is shared (0 or 9).
bool MeetOnlyDeadlyObstacles(platform::SceneObject& trigger);
