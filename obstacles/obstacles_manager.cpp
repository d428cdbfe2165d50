#include "obstacles/obstacles_manager.h"

#include "level/layout_source.h"

const platform::Template* ObstaclesManager::GetObstacle(int difficaltyLvl) {
  std::vector<const platform::Template*> admitted;
  for (const PlatformWrap& w : allObstacles)
    if (w.difficaltLvl <= difficaltyLvl && w.platform) admitted.push_back(w.platform.tpl);
  platform::GameRandom* random = LayoutSource::Choices();
  if (admitted.empty() || !random) return nullptr;
  const auto index = random->Next(0, static_cast<int32_t>(admitted.size()));
  return admitted[static_cast<size_t>(index)];
}
