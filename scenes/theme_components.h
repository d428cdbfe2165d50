#pragma once
// Registers the level-theme components: the background column, the parallax layers, the
// theme holders and the theme set-up.
namespace scenes {
void RegisterThemeComponents();
}  // namespace scenes
