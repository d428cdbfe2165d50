#pragma once
// BoosterManager: hands out the boosters that stand in for platforms. A platform asks
// for one each time it is made; after `GiveBoosterPlatformOffset` asks in a row, each
// further ask has a one-in-three chance, and a booster given starts the count again.
// BoosterWrap is the designers' record of a booster template with the lowest difficulty
// level that admits it.
#include <vector>

#include "platform/component.h"
#include "platform/content.h"

struct BoosterWrap {
  int difficaltLvl = 0;
  platform::TemplateRef booster;
  bool operator==(const BoosterWrap&) const = default;
};

// Content form: { "difficaltLvl": 2, "booster": "templates/hospital/spring" }.
void ReadField(const platform::ContentValue& v, BoosterWrap& out, platform::ReadContext& ctx);

class BoosterManager : public platform::Component {
 public:
  std::vector<BoosterWrap> boosters;
  // Asks in a row before a booster may be given (0 or 1: every ask may get one).
  int GiveBoosterPlatformOffset = 0;

  static void DeclareFields(platform::FieldList<BoosterManager>& f);

  // A new copy of an admitted booster, in the scene at the origin without a parent; null
  // when none is given. Draws from the generator's shared random source, and draws
  // nothing when no template is admitted at `difficaltyLvl`.
  platform::SceneObject* GetBooster(int difficaltyLvl);

  int AskedToGive() const { return askedToGive; }

 private:
  int askedToGive = 0;
};
