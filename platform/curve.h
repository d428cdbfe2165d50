#pragma once
// AnimationCurve: a designer-drawn function of one variable, made of keys joined by
// cubic Hermite segments (the shape of a lift over its time, for instance).
//
// A key is a time, a value and the slopes of the curve as it arrives at the key and as
// it leaves it. Before the first key the curve holds the first value, after the last
// key the last value; an empty curve is 0 everywhere.
//
// Content form: an array of keys in increasing time, each [time, value] or
// [time, value, inTangent, outTangent]:
//   "animationCurve": [[0, 0, 0, 0], [0.8, 1, 0, 0], [1, 1]]
// A key without tangents takes the slope between its neighbours (the one-sided slope at
// an end), so a curve of [t, v] keys alone runs smoothly through them and two such keys
// make a straight line. Times must grow strictly from key to key; the file is refused
// otherwise, with the key named.
#include <vector>

#include "platform/content.h"

namespace platform {

struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  bool operator==(const CurveKey&) const = default;
};

class AnimationCurve {
 public:
  std::vector<CurveKey> keys;

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<CurveKey> k) : keys(std::move(k)) {}
  // The straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;
  bool operator==(const AnimationCurve&) const = default;
};

void ReadField(const ContentValue& v, AnimationCurve& out, ReadContext& ctx);

}  // namespace platform
