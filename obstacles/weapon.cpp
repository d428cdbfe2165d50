#include "obstacles/weapon.h"

bool Weapon::ThrowBottle(PlayerControll&) {
  return false;
}
