#pragma once
// Registers the shop's components (cards, sliders, the catalogue, the menu controller)
// and the operations the home screen's buttons bind to, and the scene's set-up of the
// chosen character with the two shooters only some grannies carry.

namespace scenes {
void RegisterShopComponents();
}  // namespace scenes
