#pragma once
// ObstaclesManager: the obstacle templates of the level, each with the lowest
// difficulty level that admits it (the same record as the platforms').
#include <vector>

#include "level/platform.h"
#include "platform/component.h"
#include "platform/content.h"

class ObstaclesManager : public platform::Component {
 public:
  std::vector<PlatformWrap> allObstacles;

  static void DeclareFields(platform::FieldList<ObstaclesManager>& f) {
    f.Add("allObstacles", &ObstaclesManager::allObstacles);
  }

  // One admitted template, drawn evenly with the generator's shared random source (the
  // template itself: the caller copies it); null when none is admitted, without a draw.
  const platform::Template* GetObstacle(int difficaltyLvl);
};
