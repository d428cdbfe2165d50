#pragma once
// Shooter: what every shooter component shares. It keeps the shell templates, where a
// shell starts (`shellInitPosition`, else the shooter's own object), the target zone the
// weapon hands it, and the cooldown of `cdTime` seconds of game time that follows every
// shot; during it `IsInCD()` is true and the weapon refuses throws. A shooter may name an
// object to hide for the cooldown (what the character holds ready).
//
// A derived shooter lists the shared fields with `DeclareShooterFields(f)` in its own
// `DeclareFields`, then adds its own.
#include <vector>

#include "obstacles/i_make_shot.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/routine.h"

class Shooter : public platform::Component, public IMakeShot {
 public:
  std::vector<platform::TemplateRef> shellPrefabs;
  platform::Handle<platform::SceneObject> shellInitPosition;
  float cdTime = 0.3f;

  template <class T>
  static void DeclareShooterFields(platform::FieldList<T>& f) {
    f.Add("shellPrefabs", static_cast<std::vector<platform::TemplateRef> T::*>(&T::shellPrefabs));
    f.Add("shellInitPosition",
          static_cast<platform::Handle<platform::SceneObject> T::*>(&T::shellInitPosition));
    f.Add("cdTime", static_cast<float T::*>(&T::cdTime));
  }

  bool IsInCD() const override { return throwAbilityInCd; }
  ObstacleTrigger* GetObstacleTrigger() const override;
  void SetObstacleTrigger(ObstacleTrigger* zone) override;

  // Starts a cooldown without a shot.
  void StartCD();

 protected:
  // Hidden for the cooldown; none by default.
  virtual platform::SceneObject* HeldInCooldown() const { return nullptr; }
  platform::Routine CorStartCD();
  // Where shells start: `shellInitPosition`'s world position, else the shooter's.
  platform::Vec3 ShellStart() const;
  // A new shell at `at`, unrotated, without a parent, drawn with the generator's shared
  // random source; null without a live template.
  platform::SceneObject* NewShellAt(platform::Vec3 at);
  // Moves `shell` one frame's way towards `target` at `speed` units a second of game
  // time; false once it is within `arrival` (then it has not moved). With `noseFirst`
  // the shell turns so that its art's top points along the flight.
  bool StepTowards(platform::SceneObject& shell, platform::Vec2 target, float speed, float arrival,
                   bool noseFirst) const;

  platform::Handle<ObstacleTrigger> obstacleTrigger_;

 private:
  bool throwAbilityInCd = false;
};
