#include "obstacles/weapon.h"

#include "core/play_events.h"
#include "meta/sound_effects.h"
#include "obstacles/i_make_shot.h"
#include "obstacles/obstacle_trigger.h"

void Weapon::DeclareFields(platform::FieldList<Weapon>& f) {
  f.Add("obstacleTrigger", &Weapon::obstacleTrigger);
}

void Weapon::Start() {
  shotMaker = Object().GetComponent<IMakeShot>();
}

bool Weapon::ThrowBottle(PlayerControll&) {
  if (!shotMaker) shotMaker = Object().GetComponent<IMakeShot>();
  IMakeShot* shooter = shotMaker.Get();
  if (!shooter || shooter->IsInCD()) return false;
  shooter->SetObstacleTrigger(obstacleTrigger.Get());
  if (platform::SceneObject* target = obstacleTrigger ? obstacleTrigger->TakeLast() : nullptr) {
    shooter->MakeShot(*target);
  } else {
    shooter->MakeEmptyShot();
  }
  ++throwsMade;
  PlayEvents::OnThrow.Raise();
  SoundEffects::Play(SoundEffects::kShot);
  return true;
}
