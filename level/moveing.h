#pragma once
// Moveing: a platform that travels to and fro sideways. The generator starts it once,
// right after placing it, with the length of one leg, the first direction and an offset
// to its speed. Each cycle goes out by about `distance` in the first direction and comes
// back to the exact start point; with `needFlip` the object is mirrored at every turn,
// so art drawn facing +x faces its way of travel. `needMove` is tested at the start of
// every cycle: clearing it stops the platform at its start point.
#include "platform/component.h"
#include "platform/content.h"
#include "platform/math.h"
#include "platform/routine.h"

class Moveing : public platform::Component {
 public:
  bool needFlip = true;
  // World units per second; StartMoveing adds its offset. Not above 0: it stands still.
  float speed = 1.0f;
  // Length of one leg in world units; StartMoveing replaces it.
  float distance = 3.0f;
  // Whether it now travels towards negative x.
  bool moveingLeft = false;
  bool needMove = true;

  static void DeclareFields(platform::FieldList<Moveing>& f);

  // Remembers the first direction, adds the offset to the speed, takes the absolute
  // width as the leg, the current world position as the start point, and starts the
  // motion (its first step runs now). A second call restarts the motion from where the
  // platform stands.
  void StartMoveing(float moveingWidth, bool moveRight, float sppedOffset);
  // Stops the motion where it is, if it runs.
  void StopMoveing();

  bool IsMoveing() const { return corutine.IsRunning(); }
  bool MoveRight() const { return moveRight; }
  float CoveredDist() const { return coveredDist; }
  platform::Vec3 PosBeforeMoveing() const { return posBeforeMoveing; }

 private:
  platform::Routine DoMoveing();
  void Mirror();
  float Step() const;

  float coveredDist = 0.0f;
  platform::Vec3 posBeforeMoveing{};
  platform::RoutineHandle corutine;
  bool moveRight = false;
};
