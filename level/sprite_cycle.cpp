#include "level/sprite_cycle.h"

#include <cmath>

#include "platform/engine.h"

void SpriteCycle::Update() {
  if (!look || sprites.empty() || !(frameSeconds > 0)) return;
  elapsed_ += GetEngine().GetTime().deltaTime;
  if (elapsed_ >= frameSeconds) {
    // Whole pictures passed, counted at once: a frame time far below a frame's duration
    // would otherwise loop for ever (elapsed_ - 1e-30f is elapsed_). For one picture a
    // frame fmod is the subtraction it replaces, to the bit.
    const double passed = std::floor(static_cast<double>(elapsed_) / frameSeconds);
    shown_ = (shown_ + static_cast<size_t>(std::fmod(passed, static_cast<double>(sprites.size())))) %
             sprites.size();
    elapsed_ = std::fmod(elapsed_, frameSeconds);
  }
  if (look->sprite != sprites[shown_]) look->sprite = sprites[shown_];
}
