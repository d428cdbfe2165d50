#include "boosters/booster_manager.h"

#include "level/layout_source.h"
#include "platform/engine.h"

void ReadField(const platform::ContentValue& v, BoosterWrap& out, platform::ReadContext& ctx) {
  if (!v.IsObject())
    ctx.Fail("expected { \"difficaltLvl\": n, \"booster\": template }, got " + v.Dump());
  const std::string field = ctx.field_;
  for (const std::string& key : v.Keys()) {
    ctx.field_ = field + "." + key;
    if (key == "difficaltLvl") {
      ReadField(v.Member(key), out.difficaltLvl, ctx);
    } else if (key == "booster") {
      ReadField(v.Member(key), out.booster, ctx);
    } else {
      ctx.Fail("unknown field");
    }
  }
  ctx.field_ = field + ".booster";
  // Checked after the loop, so a record that lacks the key fails like one with an empty template.
  if (!out.booster) ctx.Fail("a template is required");
  ctx.field_ = field;
}

void BoosterManager::DeclareFields(platform::FieldList<BoosterManager>& f) {
  f.Add("boosters", &BoosterManager::boosters);
  f.Add("GiveBoosterPlatformOffset", &BoosterManager::GiveBoosterPlatformOffset);
}

platform::SceneObject* BoosterManager::GetBooster(int difficaltyLvl) {
  ++askedToGive;
  if (askedToGive < GiveBoosterPlatformOffset) return nullptr;
  std::vector<const platform::Template*> admitted;
  for (const BoosterWrap& w : boosters)
    if (w.difficaltLvl <= difficaltyLvl && w.booster) admitted.push_back(w.booster.tpl);
  platform::GameRandom* random = LayoutSource::Choices();
  if (admitted.empty() || !random) return nullptr;
  if (random->Next(0, 3) != 1) return nullptr;
  askedToGive = 0;
  const auto index = random->Next(0, static_cast<int32_t>(admitted.size()));
  return GetEngine().Instantiate(*admitted[static_cast<size_t>(index)], {0, 0, 0});
}
