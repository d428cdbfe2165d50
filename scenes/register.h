#pragma once
// Makes every component of the game and its demo known to content files.

namespace scenes {
void RegisterSceneComponents();
// Obstacles, shooters, the placement managers and the path-clearing region.
void RegisterObstacleComponents();
// The music manager, the menu music and the bonus screen (music_bonus_components.cpp).
void RegisterMusicAndBonusComponents();
// Springs, the invulnerability pickup, the lifting boosters and their movers.
void RegisterBoosterComponents();
// The feedback layer, pop-ups, hints and the death menu's run account.
void RegisterFeedbackComponents();
// The ghost of the best run and the recorder of each run.
void RegisterGhostComponents();
}  // namespace scenes
