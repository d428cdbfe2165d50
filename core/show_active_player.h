#pragma once
// ShowActivePlayer: the game scene's set-up of the character chosen in the shop. The
// scene holds one complete character for every PlayerTypeId; when this component is
// created (before any component of the scene starts) it switches on the chosen one,
// switches off the others (a character switched off never starts its run), and wires
// the chosen one to the followers (the camera among them), the interface, the lift
// movers and the death line. The scene's throw button calls ActivePlayerShot.
//
// Entries carrying the same id are all switched on and the last one is wired. When no
// entry carries the chosen id (a scene fault) the error is logged and the shop's
// default character stands in, so a run always has a character.
#include <vector>

#include "boosters/booster_moving.h"
#include "core/destroyer.h"
#include "core/follow_obj.h"
#include "core/game_types.h"
#include "core/game_ui.h"
#include "core/player_controll.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"

class ShowActivePlayer : public platform::Component {
 public:
  std::vector<platform::Handle<PlayerControll>> allPlayers;
  std::vector<platform::Handle<FollowObj>> objToFollowByPlayer;
  // The lift movers of the scene, one per BoosterMovingType.
  std::vector<platform::Handle<BoosterMoving>> boosterMovings;
  platform::Handle<Destroyer> destroyer;
  platform::Handle<GameUi> gameUi;

  static void DeclareFields(platform::FieldList<ShowActivePlayer>& f);

  void OnCreate() override;
  // Throws with the chosen character.
  void ActivePlayerShot();

  PlayerControll* ActivePlayer() const { return activePlayerControll.Get(); }

 private:
  // Switches on the entries of `id`; the last one of them, or null.
  platform::SceneObject* Activate(PlayerTypeId id);

  platform::Handle<PlayerControll> activePlayerControll;
};
