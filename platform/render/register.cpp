#include "platform/render/register.h"

#include "platform/content.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/sprite_renderer.h"

namespace platform {

void RegisterRenderComponents() {
  auto& registry = ComponentRegistry::Global();
  registry.Register<Camera>("Camera");
  registry.Register<SpriteRenderer>("SpriteRenderer");
  registry.Register<TiledRenderer>("TiledRenderer");
  registry.Register<ParticleSystem>("ParticleSystem");
}

}  // namespace platform
