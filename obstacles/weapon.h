#pragma once
// Weapon: the character's throwing arm. A throw asks the shooter on the same object for
// a shot; without a shooter no shot is made.
#include "platform/component.h"
#include "platform/content.h"

class PlayerControll;

class Weapon : public platform::Component {
 public:
  static void DeclareFields(platform::FieldList<Weapon>&) {}
  // Whether a shot was made. No shooter is fitted yet, so never.
  bool ThrowBottle(PlayerControll& playerControll);
};
