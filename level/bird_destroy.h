#pragma once
// BirdDestroy: the reaction of a bird platform to a jump off it. The bird stops flying,
// falls under gravity with one push onwards in the direction it was travelling, stops
// blocking (its visible part becomes a trigger) and is removed 10 seconds later. A jump
// off the falling bird within those seconds does all of it again.
//
// The bird is removed without telling the generator: the generator's entry for it then
// reads null and is skipped.
#include <string>

#include "level/i_after_jump.h"
#include "level/moveing.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/physics2d.h"
#include "platform/render/sprite_renderer.h"

class BirdDestroy : public platform::Component, public IAfterJump {
 public:
  platform::Handle<Moveing> moveing;
  // Not dynamic while the bird flies.
  platform::Handle<platform::Body2D> rb;
  float moveForce = 3.0f;
  // Its look: once used the wing beat (a SpriteCycle on the look's object) stops and
  // `fallSprite` shows. Both optional.
  platform::Handle<platform::SpriteRenderer> look;
  std::string fallSprite;

  static constexpr float kRemoveDelay = 10.0f;

  static void DeclareFields(platform::FieldList<BirdDestroy>& f) {
    f.Add("moveing", &BirdDestroy::moveing);
    f.Add("rb", &BirdDestroy::rb);
    f.Add("moveForce", &BirdDestroy::moveForce);
    f.Add("look", &BirdDestroy::look);
    f.Add("fallSprite", &BirdDestroy::fallSprite);
  }
  void ActionAfterJump() override;

  // Whether a jump has sent it off (then it carries nobody any more).
  bool Used() const { return used_; }

 private:
  bool used_ = false;
};
