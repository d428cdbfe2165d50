#pragma once
// AdResult: the shop's catalogue, the designers' price list of characters and themes.
// When it is created (before any slider starts) it hands every listed price to the card
// that sells the same id: each entry's `go` contributes its card, then each entry's
// price goes to the first collected card of that id, so an id listed twice ends with
// the later price. A card's own price in the scene stands only where the catalogue does
// not list its id.
//
// Content form of an entry: { "id": "GrannyFairy", "price": 120, "go": "Path/To/Card" };
// the price is a whole number of coins, 0 or more.
#include <vector>

#include "core/game_types.h"
#include "meta/buy_or_select_image.h"
#include "meta/shop_price.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"

struct PlayerInfoWrap {
  PlayerTypeId id = PlayerTypeId::Default;
  ShopPrice price;
  platform::Handle<platform::SceneObject> go;
};

struct SceneInfoWrap {
  SceneName id = SceneName::Game;
  ShopPrice price;
  platform::Handle<platform::SceneObject> go;
};

void ReadField(const platform::ContentValue& v, PlayerInfoWrap& out, platform::ReadContext& ctx);
void ReadField(const platform::ContentValue& v, SceneInfoWrap& out, platform::ReadContext& ctx);
void CopyField(const PlayerInfoWrap& from, PlayerInfoWrap& to, const platform::CloneMap& map);
void CopyField(const SceneInfoWrap& from, SceneInfoWrap& to, const platform::CloneMap& map);

class AdResult : public platform::Component {
 public:
  std::vector<PlayerInfoWrap> allPlayers;
  std::vector<SceneInfoWrap> allScenes;
  std::vector<platform::Handle<BuyOrSelectPlayeImage>> bospis;
  std::vector<platform::Handle<BuyOrSelectLvlImage>> boslis;

  static void DeclareFields(platform::FieldList<AdResult>& f);

  void OnCreate() override;
  void SetPlayersInfo();
  void SetScenesInfo();
};
