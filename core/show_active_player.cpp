/*
 * Picks one character when the scene is created and hands it to the objects that depend on it.
 * OnCreate reads the shop's choice, Activate switches the entries on or off and returns the match,
 * and OnCreate then stores that result where the followers, the death line and ActivePlayerShot
 * find it.
 */
#include "core/show_active_player.h"

#include <string>

#include "core/destroyer.h"
#include "core/follow_obj.h"
#include "core/game_ui.h"
#include "core/player_controll.h"
#include "meta/shop_managers.h"
#include "platform/log.h"

void ShowActivePlayer::DeclareFields(platform::FieldList<ShowActivePlayer>& f) {
  f.Add("allPlayers", &ShowActivePlayer::allPlayers);
  f.Add("objToFollowByPlayer", &ShowActivePlayer::objToFollowByPlayer);
  f.Add("boosterMovings", &ShowActivePlayer::boosterMovings);
  f.Add("destroyer", &ShowActivePlayer::destroyer);
  f.Add("gameUi", &ShowActivePlayer::gameUi);
}

platform::SceneObject* ShowActivePlayer::Activate(PlayerTypeId id) {
  platform::SceneObject* chosen = nullptr;
  // No early exit on a match: the entries after it must still be switched off.
  for (const auto& p : allPlayers) {
    if (!p) continue;
    const bool on = p->playerId == id;
    p->Object().SetActive(on);
    if (on) chosen = &p->Object();
  }
  return chosen;
}

void ShowActivePlayer::OnCreate() {
  const PlayerTypeId id = ShopPlayerManager::GetActivePlayerTypeId();
  platform::SceneObject* chosen = Activate(id);
  if (!chosen) {
    platform::Log::Error("game scene: no character of " + std::string(NameOf(id)) + "; " +
                         std::string(NameOf(ShopPlayerManager::defaultPlayer)) + " stands in");
    chosen = Activate(ShopPlayerManager::defaultPlayer);
  }
  // Taken when the default is absent too: both passes have then switched off every live entry, and
  // nothing is wired.
  if (!chosen) return;

  for (const auto& f : objToFollowByPlayer)
    if (f) f->objToFollow = chosen;
  activePlayerControll = chosen->GetComponent<PlayerControll>();
  if (!activePlayerControll) return;
  activePlayerControll->gameUi = gameUi;
  // Copies the handles; later changes to boosterMovings do not reach the character.
  activePlayerControll->boosterMoving = boosterMovings;
  if (destroyer) destroyer->player = activePlayerControll;
}

void ShowActivePlayer::ActivePlayerShot() {
  if (activePlayerControll) activePlayerControll->ThrowBottle();
}
