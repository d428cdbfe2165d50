#include "scenes/register.h"

#include "scenes/demo_components.h"

namespace scenes {
void RegisterSceneComponents() { RegisterDemoComponents(); }
}  // namespace scenes
