#pragma once
// KillObj: makes an obstacle deadly to the touch of the character's shape, until it is
// disarmed. A deadly obstacle's root carries, besides this: the tag "Fire" (the weapon's
// target zone notices it), layer 9 (the death line and the path-clearing region know
// it), a box collider and a Body2D (kinematic while armed).
//
// Disarmed, it falls under gravity as a dynamic body, its collider a trigger that blocks
// nothing, and it tumbles away: a sideways push and its look turning over.
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/physics2d.h"

class KillObj : public platform::Component {
 public:
  bool canKill = true;
  // What turns over while it tumbles away after a disarm; the root when unset.
  platform::Handle<platform::SceneObject> tumbleLook;
  // Degrees per second of that turn, and the push it gets (units per second, sideways
  // away from the middle of the screen, and upward).
  float tumbleSpeed = 420.0f;
  platform::Vec2 tumblePush{1.2f, 2.0f};

  static void DeclareFields(platform::FieldList<KillObj>& f);

  // Only the beginning of an overlap by the character's shape counts; the controller
  // decides the rest (an invulnerable character survives).
  void OnTriggerEnter(platform::BoxCollider2D& other) override;
  void Update() override;
  // Harmless for good: falls, blocks nothing, tumbles away.
  void DestroyByJumpOver();

  bool Tumbling() const { return tumbling_; }

 private:
  bool tumbling_ = false;
};
