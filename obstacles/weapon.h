#pragma once
// Weapon: the character's throwing arm. A throw aims at the obstacle that entered the
// target zone last (taking it off the list) or, with an empty zone, makes an empty shot
// into open space; the shooter on the same object makes the shot. While the shooter
// cools down, a throw is refused and changes nothing.
#include <cstdint>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"

class IMakeShot;
class ObstacleTrigger;
class PlayerControll;

class Weapon : public platform::Component {
 public:
  platform::Handle<ObstacleTrigger> obstacleTrigger;
  // Found on the weapon's own object when it starts.
  platform::Handle<IMakeShot> shotMaker;

  // Throws made and obstacles removed by shells since the program started, for run
  // reports (the run monitor counts the difference over a run); the game never reads
  // them.
  static inline int64_t throwsMade = 0;
  static inline int64_t shellHits = 0;

  static void DeclareFields(platform::FieldList<Weapon>& f);
  void Start() override;

  // Whether a shot was made: false without a shooter and during its cooldown.
  bool ThrowBottle(PlayerControll& playerControll);
};
