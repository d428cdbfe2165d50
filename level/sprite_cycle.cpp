/*
 * Adds up game time and advances by whole frame lengths, keeping the remainder, so a long frame
 * skips sprites.
 */
#include "level/sprite_cycle.h"

#include "platform/engine.h"

void SpriteCycle::Update() {
  // A frameSeconds of zero would keep the loop below from ending.
  if (!look || sprites.empty() || !(frameSeconds > 0)) return;
  elapsed_ += GetEngine().GetTime().deltaTime;
  while (elapsed_ >= frameSeconds) {
    elapsed_ -= frameSeconds;
    shown_ = (shown_ + 1) % sprites.size();
  }
  if (look->sprite != sprites[shown_]) look->sprite = sprites[shown_];
}
