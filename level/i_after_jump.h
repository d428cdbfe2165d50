#pragma once
// IAfterJump: a platform's reaction once the character has jumped off it (a bird that
// flies away, an obstacle that is disarmed). Implemented by components on a platform's
// root; the automatic jump looks for it on the parent of the touched collider.
class IAfterJump {
 public:
  virtual ~IAfterJump() = default;
  virtual void ActionAfterJump() = 0;
};
