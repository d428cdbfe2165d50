/*
 * Reads and copies catalogue entries and, on creation, passes their prices on to the shop's cards.
 * Characters and themes go through the same templates, which rely on both entry types having id,
 * price and go; the overloads below only pick the type.
 */
#include "meta/ad_result.h"

#include <string>

#include "platform/log.h"

namespace {

// Extends ctx.field_ with the key while that member is read, so a failure in "price" is reported
// under the entry's own path, and puts the path back at the end. A key that is absent leaves the
// default in `out`.
template <class Wrap>
void ReadWrap(const platform::ContentValue& v, Wrap& out, platform::ReadContext& ctx) {
  if (!v.IsObject())
    ctx.Fail("expected { \"id\": name, \"price\": coins, \"go\": object path }, got " + v.Dump());
  const std::string field = ctx.field_;
  for (const std::string& key : v.Keys()) {
    ctx.field_ = field + "." + key;
    if (key == "id") {
      ReadField(v.Member(key), out.id, ctx);
    } else if (key == "price") {
      ReadField(v.Member(key), out.price, ctx);
    } else if (key == "go") {
      ReadField(v.Member(key), out.go, ctx);
    } else {
      ctx.Fail("unknown field");
    }
  }
  ctx.field_ = field;
}

template <class Wrap>
void CopyWrap(const Wrap& from, Wrap& to, const platform::CloneMap& map) {
  // Only the object handle needs the clone map; id and price are plain values.
  to.id = from.id;
  to.price = from.price;
  platform::CopyField(from.go, to.go, map);
}

// Collects the card of every entry's object, then prices the first card of each listed
// id, entry by entry.
template <class Card, class Wrap>
void HandOutPrices(const std::vector<Wrap>& entries, std::vector<platform::Handle<Card>>& cards) {
  for (const Wrap& e : entries) {
    Card* card = e.go ? e.go->template GetComponent<Card>() : nullptr;
    if (!card) {
      platform::Log::Error("shop catalogue: the entry of " + std::string(NameOf(e.id)) +
                           " names no card");
      // The entry adds no card but still takes part in the second pass, where its price can reach
      // a card of the same id that another entry brought in.
      continue;
    }
    cards.emplace_back(card);
  }
  // A separate pass, because a card is matched by its own typeId and not by the entry that named
  // it, so all cards must be collected first.
  for (const Wrap& e : entries) {
    for (const auto& h : cards) {
      if (h && h->typeId == e.id) {
        h->price = e.price;
        break;
      }
    }
  }
}

}  // namespace

void ReadField(const platform::ContentValue& v, PlayerInfoWrap& out, platform::ReadContext& ctx) {
  ReadWrap(v, out, ctx);
}
void ReadField(const platform::ContentValue& v, SceneInfoWrap& out, platform::ReadContext& ctx) {
  ReadWrap(v, out, ctx);
}
void CopyField(const PlayerInfoWrap& from, PlayerInfoWrap& to, const platform::CloneMap& map) {
  CopyWrap(from, to, map);
}
void CopyField(const SceneInfoWrap& from, SceneInfoWrap& to, const platform::CloneMap& map) {
  CopyWrap(from, to, map);
}

void AdResult::DeclareFields(platform::FieldList<AdResult>& f) {
  f.Add("allPlayers", &AdResult::allPlayers);
  f.Add("allScenes", &AdResult::allScenes);
}

void AdResult::OnCreate() {
  SetPlayersInfo();
  SetScenesInfo();
}

void AdResult::SetPlayersInfo() {
  HandOutPrices(allPlayers, bospis);
}

void AdResult::SetScenesInfo() {
  HandOutPrices(allScenes, boslis);
}
