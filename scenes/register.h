#pragma once
// Makes every component of the game and its demo known to content files.

namespace scenes {
void RegisterSceneComponents();
// Obstacles, shooters, the placement managers and the path-clearing region.
void RegisterObstacleComponents();
}  // namespace scenes
