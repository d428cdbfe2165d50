#pragma once
// IMakeShot: a shooter, the part of the weapon that makes the shots. Implemented by a
// component on the weapon's own object; the weapon finds it there when it starts.
namespace platform {
class SceneObject;
}
class ObstacleTrigger;

class IMakeShot {
 public:
  virtual ~IMakeShot() = default;
  // Shoots at `target` (live when called; it may be destroyed before the shot lands).
  virtual void MakeShot(platform::SceneObject& target) = 0;
  // Shoots into open space above.
  virtual void MakeEmptyShot() = 0;
  // True while the shooter cools down after a shot; the weapon then refuses throws.
  virtual bool IsInCD() const = 0;
  // The target zone the shooter uses; the weapon writes it before each shot.
  virtual ObstacleTrigger* GetObstacleTrigger() const = 0;
  virtual void SetObstacleTrigger(ObstacleTrigger* zone) = 0;
};
