// Makes the ghost known to content files: the game scene's recorder and ghost.
#include "ghost/ghost_runner.h"
#include "platform/content.h"
#include "scenes/register.h"

namespace scenes {

void RegisterGhostComponents() {
  platform::ComponentRegistry::Global().Register<GhostRunner>("GhostRunner");
}

}  // namespace scenes
