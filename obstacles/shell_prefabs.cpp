/*
 * Collects the usable templates, then instantiates one drawn at random.
 */
#include "obstacles/shell_prefabs.h"

#include "platform/engine.h"

platform::SceneObject* NewShell(platform::Engine& engine,
                                const std::vector<platform::TemplateRef>& prefabs,
                                platform::Vec3 at, platform::GameRandom* random) {
  std::vector<const platform::Template*> live;
  // Filtering before the draw keeps the odds even: with one of three entries unset, the other two
  // get half each.
  for (const auto& t : prefabs)
    if (t) live.push_back(t.tpl);
  if (live.empty() || !random) return nullptr;
  const auto index = random->Next(0, static_cast<int32_t>(live.size()));
  return engine.Instantiate(*live[static_cast<size_t>(index)], at);
}
