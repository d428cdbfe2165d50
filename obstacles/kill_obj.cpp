#include "obstacles/kill_obj.h"

#include "core/constants.h"
#include "core/play_events.h"
#include "core/player_controll.h"
#include "platform/engine.h"

void KillObj::DeclareFields(platform::FieldList<KillObj>& f) {
  f.Add("canKill", &KillObj::canKill);
  f.Add("tumbleLook", &KillObj::tumbleLook);
  f.Add("tumbleSpeed", &KillObj::tumbleSpeed);
  f.Add("tumblePush", &KillObj::tumblePush);
}

void KillObj::OnTriggerEnter(platform::BoxCollider2D& other) {
  if (!canKill) return;
  const platform::SceneObject& o = other.Object();
  if (!o.CompareTag(Vantorel::Constants::PLAYER_SHAPE_TAG)) return;
  const PlayerShape* shape = o.GetComponent<PlayerShape>();
  if (!shape || !shape->playerControll) return;
  const bool wasAlive = PlayerControll::playerState != PlayerState::Dead;
  shape->playerControll->IsDead(false);
  if (wasAlive && PlayerControll::playerState == PlayerState::Dead)
    PlayEvents::OnKilledBy.Raise(Object());
}

void KillObj::DestroyByJumpOver() {
  canKill = false;
  if (auto* body = Object().GetComponent<platform::Body2D>()) {
    body->SetType(platform::BodyType::Dynamic);
    // With the default push, an obstacle at x -2 gets velocity (-1.2, 2); one at exactly 0 goes
    // right.
    const float away = Object().Position().x < 0 ? -1.0f : 1.0f;
    body->SetVelocity({tumblePush.x * away, tumblePush.y});
  }
  if (auto* box = Object().GetComponent<platform::BoxCollider2D>()) box->SetTrigger(true);
  tumbling_ = true;
}

void KillObj::Update() {
  if (!tumbling_) return;
  // The handle is tested every frame, so the root takes over the turn if the look is destroyed.
  platform::SceneObject& look = tumbleLook ? *tumbleLook : Object();
  platform::Vec3 e = look.LocalEuler();
  e.z += tumbleSpeed * GetEngine().GetTime().deltaTime;
  look.SetLocalEuler(e);
}
