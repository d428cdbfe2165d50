#pragma once
// IBooster: what a booster standing in for a platform tells the placement code and the
// character. Implemented by the component on a booster template's root (springs, the
// invulnerability pickup); a lifting booster carries none.
class IBooster {
 public:
  virtual ~IBooster() = default;
  // The upward speed the booster gives, units per second (0: it throws nobody).
  virtual float AddForce() const = 0;
  // How far above its platform the character can get with it; the generator makes it the
  // carrying platform's reach, so the next platform lies within it.
  virtual float CanJampOn() const = 0;
};
