/*
 * Evaluates cubic Hermite curves and reads their keys from content. Evaluate needs times that grow
 * strictly, which ReadField checks, while keys set directly go in unchecked.
 */
#include "platform/curve.h"

#include <string>

namespace platform {

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times get slope 0 instead of a division by zero.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0.0f;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // For a numeric time the checks above leave the last key later than time, so the search stops
  // there at the latest.
  size_t i = 1;
  while (keys[i].time < time) ++i;
  const CurveKey& a = keys[i - 1];
  const CurveKey& b = keys[i];
  const float dt = b.time - a.time;
  const float s = (time - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void ReadField(const ContentValue& v, AnimationCurve& out, ReadContext& ctx) {
  if (!v.IsArray()) ctx.Fail("expected an array of keys [time, value(, in, out)], got " + v.Dump());
  std::vector<CurveKey> keys(v.Size());
  std::vector<bool> hasTangents(v.Size(), false);
  const std::string field = ctx.field_;
  for (size_t i = 0; i < v.Size(); ++i) {
    ctx.field_ = field + "[" + std::to_string(i) + "]";
    const ContentValue k = v.At(i);
    if (!k.IsArray() || (k.Size() != 2 && k.Size() != 4))
      ctx.Fail("expected [time, value] or [time, value, inTangent, outTangent], got " + k.Dump());
    ReadField(k.At(0), keys[i].time, ctx);
    ReadField(k.At(1), keys[i].value, ctx);
    if (k.Size() == 4) {
      ReadField(k.At(2), keys[i].inTangent, ctx);
      ReadField(k.At(3), keys[i].outTangent, ctx);
      hasTangents[i] = true;
    }
    // Written as a negated comparison so that a NaN time is refused too.
    if (i > 0 && !(keys[i].time > keys[i - 1].time))
      ctx.Fail("key times must grow: " + std::to_string(keys[i].time) + " follows " +
               std::to_string(keys[i - 1].time));
  }
  ctx.field_ = field;
  const size_t n = keys.size();
  // A second pass, because a slope needs the next key's value. Keys [0,0], [1,2], [2,2] get slopes
  // 2, 1 and 0. A lone key would divide 0 by 0, so it keeps 0.
  for (size_t i = 0; i < n; ++i) {
    if (hasTangents[i] || n < 2) continue;
    const CurveKey& prev = keys[i == 0 ? 0 : i - 1];
    const CurveKey& next = keys[i + 1 == n ? n - 1 : i + 1];
    const float slope = (next.value - prev.value) / (next.time - prev.time);
    keys[i].inTangent = keys[i].outTangent = slope;
  }
  out.keys = std::move(keys);
}

}  // namespace platform
