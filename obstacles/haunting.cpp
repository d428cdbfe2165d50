/*
 * Closes the horizontal gap to the player once per physics step.
 */
#include "obstacles/haunting.h"

#include <cmath>

#include "core/player_controll.h"
#include "platform/engine.h"

void Haunting::FixedUpdate() {
  const platform::Vec3 at = Object().Position();
  const float dx = PlayerControll::xPos - at.x;
  if (std::abs(dx) <= kCloseEnough) return;
  const float step = moveSpeed * GetEngine().GetTime().fixedDeltaTime;
  // The last step is cut to dx, so a large moveSpeed cannot overshoot and swing back.
  const float move = std::abs(dx) <= step ? dx : std::copysign(step, dx);
  Object().SetPosition({at.x + move, at.y, 0});
}
