#pragma once
// DefaultGranny: the default shooter. Each shot throws a shell, copied from one of
// `shellPrefabs` (drawn with the generator's shared random source) at the world position
// of `shellInitPosition`, and starts a cooldown of `cdTime` seconds during which
// `goToHidInCd` (what the character holds ready) is hidden.
//
// An aimed shell flies at `shellSpeed` towards the target's current position, nose
// first, following it; within 0.1 units it removes the target outright, shows the hit
// effect there and goes. If the target is gone first, the shell just goes. An empty shot
// flies 20 units up to a random x within the target zone's width and goes.
// Shells, flights and the cooldown count game time: a pause freezes them.
#include "obstacles/shooter.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/routine.h"

class DefaultGranny : public Shooter {
 public:
  float shellSpeed = 5.0f;
  // Hidden during the cooldown. It must not be the shooter's object or an ancestor of
  // it: hiding that would end the cooldown's own routine.
  platform::Handle<platform::SceneObject> goToHidInCd;
  // Shown where a shell strikes (optional).
  platform::TemplateRef hitEffect;

  static constexpr float kArrival = 0.1f;
  static constexpr float kEmptyShotRise = 20.0f;

  static void DeclareFields(platform::FieldList<DefaultGranny>& f);

  void MakeShot(platform::SceneObject& target) override;
  void MakeEmptyShot() override;

  // A new shell at the start position, unrotated, without a parent; null without a
  // template.
  platform::SceneObject* GetNewShell();

 protected:
  platform::SceneObject* HeldInCooldown() const override { return goToHidInCd.Get(); }

 private:
  platform::Routine MoveShellToEmptyPoint(platform::Handle<platform::SceneObject> shellGO);
  platform::Routine MoveShellToObstacle(platform::Handle<platform::SceneObject> shellGO,
                                        platform::Handle<platform::SceneObject> obstacle);
};

// A short pop where a shell strikes: grows to `growTo` times its size over `lifetime`
// seconds of game time, then removes itself.
class HitEffect : public platform::Component {
 public:
  float lifetime = 0.3f;
  float growTo = 1.8f;

  static void DeclareFields(platform::FieldList<HitEffect>& f) {
    f.Add("lifetime", &HitEffect::lifetime);
    f.Add("growTo", &HitEffect::growTo);
  }
  void Start() override;
  void Update() override;

 private:
  platform::Vec3 baseScale_{1, 1, 1};
  float age_ = 0;
};
