#pragma once
// Makes every component of the game and its demo known to content files.

namespace scenes {
void RegisterSceneComponents();
}  // namespace scenes
