#include "level/level_curve.h"

#include <algorithm>
#include <string>

float LevelCurve::At(int level) const {
  if (level <= fromLevel) return 0.0f;
  return std::min(most, perLevel * static_cast<float>(level - fromLevel));
}

void ReadField(const platform::ContentValue& v, LevelCurve& out, platform::ReadContext& ctx) {
  if (!v.IsObject())
    ctx.Fail("expected { \"fromLevel\": n, \"perLevel\": x, \"most\": x }, got " + v.Dump());
  const std::string field = ctx.field_;
  for (const std::string& key : v.Keys()) {
    ctx.field_ = field + "." + key;
    if (key == "fromLevel") {
      ReadField(v.Member(key), out.fromLevel, ctx);
    } else if (key == "perLevel") {
      ReadField(v.Member(key), out.perLevel, ctx);
      if (out.perLevel < 0) ctx.Fail("must not be negative, got " + v.Member(key).Dump());
    } else if (key == "most") {
      ReadField(v.Member(key), out.most, ctx);
      if (out.most < 0) ctx.Fail("must not be negative, got " + v.Member(key).Dump());
    } else {
      ctx.Fail("unknown field");
    }
  }
  ctx.field_ = field;
}
