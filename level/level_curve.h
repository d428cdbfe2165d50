#pragma once
// LevelCurve: how much a designer value grows with the difficulty level (platforms made /
// 10). Nothing up to `fromLevel`; then `perLevel` more for every level past it, never
// more than `most`. The generator adds it to the value it grows; a curve left out of a
// content file adds nothing, so the plain design stays the default.
//
// Content form: { "fromLevel": 10, "perLevel": 1.5, "most": 45 }; every key may be left
// out (0). `most` and `perLevel` must not be negative (a curve that shrinks a value is a
// different design, and a typo there would quietly make the climb easier).
#include "platform/content.h"

struct LevelCurve {
  int fromLevel = 0;
  float perLevel = 0.0f;
  float most = 0.0f;

  float At(int level) const;
  bool operator==(const LevelCurve&) const = default;
};

void ReadField(const platform::ContentValue& v, LevelCurve& out, platform::ReadContext& ctx);
