#pragma once
// LiftingUp: a lifting booster. Touched by the character's body, it asks the character
// to be lifted by the scene's mover of its kind and disappears at once, also when a
// lift is already running (lifts do not stack: that booster is used up for nothing).
// It carries no IBooster: the placement code gives its platform the ordinary reach.
#include "core/game_types.h"
#include "platform/component.h"
#include "platform/content.h"

class LiftingUp : public platform::Component {
 public:
  // Which mover lifts the character.
  BoosterMovingType movingType = BoosterMovingType::LiftingSmall;

  static void DeclareFields(platform::FieldList<LiftingUp>& f) {
    f.Add("movingType", &LiftingUp::movingType);
  }

  void OnTriggerEnter(platform::BoxCollider2D& other) override;
};
