#pragma once
// Haunting: an obstacle that follows the character sideways, never up or down, at
// moveSpeed units per second; within 0.1 of the character's x it stays.
#include "platform/component.h"
#include "platform/content.h"

class Haunting : public platform::Component {
 public:
  float moveSpeed = 1.0f;
  static constexpr float kCloseEnough = 0.1f;

  static void DeclareFields(platform::FieldList<Haunting>& f) {
    f.Add("moveSpeed", &Haunting::moveSpeed);
  }
  void FixedUpdate() override;
};
