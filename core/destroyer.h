#pragma once
// Destroyer: the death line below the view, moving up with it. The character's shape
// reaching it ends the run (invulnerable or not); platforms whose visible part reaches it
// are retired through the generator; dead obstacles that reach it are removed 3 s later;
// anything else passes.
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/physics2d.h"

class PlatformMaker;
class PlayerControll;

class Destroyer : public platform::Component {
 public:
  platform::Handle<PlayerControll> player;
  platform::Handle<PlatformMaker> platformMaker;

  static constexpr float kDeadObstacleDelay = 3.0f;

  static void DeclareFields(platform::FieldList<Destroyer>& f);
  void OnTriggerEnter(platform::BoxCollider2D& other) override;
};
