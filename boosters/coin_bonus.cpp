#include "boosters/coin_bonus.h"

#include <algorithm>
#include <cmath>

#include "boosters/bank.h"
#include "core/constants.h"
#include "core/game_ui.h"
#include "core/play_events.h"
#include "core/player_controll.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/scene_object.h"
#include "platform/ui/ui_element.h"

using platform::Vec3;

void CoinBonus::OnTriggerEnter(platform::BoxCollider2D& other) {
  if (wasIteracted || PlayerControll::playerState == PlayerState::Dead) return;
  if (!other.Object().CompareTag(Vantorel::Constants::PLAYER_SHAPE_TAG)) return;
  wasIteracted = true;
  ++pickUpedPerSession;
  PlayEvents::OnCoinTaken.Raise(Object().Position().xy());
  StartRoutine(MoveCoinToMoneyPosition());
}

platform::Routine CoinBonus::MoveCoinToMoneyPosition() {
  Bank::PickUpCoin(Currency::Silver, 1, true);
  platform::SceneObject& self = Object();
  for (;;) {
    const platform::SceneObject* target = GameUi::staticMoneyImage.Get();
    // Without a money image in the scene there is nowhere to fly: the coin, already
    // credited, simply goes.
    if (!target) break;
    const Vec3 goal = platform::UiWorldPosition(*target);
    const Vec3 pos = self.Position();
    const float dx = goal.x - pos.x, dy = goal.y - pos.y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    if (dist <= kArriveDistance) break;
    const float factor = PlayerControll::isLiftingUp ? kLiftSpeedFactor : 1.0f;
    const float step = std::min(dist, speed * GetEngine().GetTime().deltaTime * factor);
    self.SetPosition({pos.x + dx / dist * step, pos.y + dy / dist * step, 0.0f});
    // The shrink stops at nothing: a scale below zero would show the coin mirrored and
    // growing again on a long flight.
    const Vec3 s = self.LocalScale();
    self.SetLocalScale({std::max(0.0f, s.x + kScaleChangePerFrame),
                        std::max(0.0f, s.y + kScaleChangePerFrame),
                        std::max(0.0f, s.z + kScaleChangePerFrame)});
    co_await platform::NextFrame{};
  }
  GetEngine().Destroy(&self);
  co_await platform::NextFrame{};
}
