#pragma once
// DamnGranny: a shooter whose shell crosses the whole screen at the height of its target,
// from 2 units beyond one edge to 2 units beyond the other (the side drawn with the
// generator's shared random source; a leftward shell is mirrored, a rightward one keeps
// the art's orientation). Passing the target's x, the shell picks it up: the obstacle
// can no longer kill and rides on with the shell, keeping its world offset, to the far
// side, where both are removed. If the target is gone first, the flight ends there and
// only the shell goes. An empty shot crosses at a random height within the target zone.
// The cooldown of `cdTime` hides nothing. Flights and the cooldown count game time.
#include "obstacles/shooter.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/routine.h"

class DamnGranny : public Shooter {
 public:
  float shellSpeed = 5.0f;

  static constexpr float kArrival = 0.1f;
  // How far beyond the screen's edges a flight starts and ends.
  static constexpr float kBeyondEdge = 2.0f;

  static void DeclareFields(platform::FieldList<DamnGranny>& f);

  void MakeShot(platform::SceneObject& target) override;
  void MakeEmptyShot() override;

  // A new shell at the start position, unrotated, without a parent; null without a
  // template.
  platform::SceneObject* GetNewShell();

 private:
  platform::Routine MoveShellToEmptyPoint(platform::Handle<platform::SceneObject> shellGO);
  platform::Routine MoveShellToObstacle(platform::Handle<platform::SceneObject> shellGO,
                                        platform::Handle<platform::SceneObject> obstacle);
  // Draws the side and places the shell beyond one edge at height `y`, mirrored when it
  // flies leftwards; returns the point beyond the other edge.
  platform::Vec2 Launch(platform::SceneObject& shell, float y, bool& moveInLeftSide);
};
