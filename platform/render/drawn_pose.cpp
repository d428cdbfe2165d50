#include "platform/render/drawn_pose.h"

#include <algorithm>

#include "platform/scene_object.h"

namespace platform {

Vec2 TrackedPosition(const SceneObject& object) {
  Vec2 sum;
  for (const SceneObject* o = &object; o; o = o->Parent()) sum += o->LocalPosition().xy();
  return sum;
}

void DrawnTrack::Reset(const Time& time, const DrawnPose& now, uint32_t teleportStamp) {
  seen_ = true;
  frame_ = time.frameCount;
  steps_ = time.fixedStepCount;
  stamp_ = teleportStamp;
  span_ = 1;
  everyFrame_ = false;
  catchUp_ = {};
  last_ = from_ = to_ = drawn_ = now;
}

DrawnPose DrawnTrack::Update(const Time& time, const DrawnPose& now, uint32_t teleportStamp) {
  if (seen_ && time.frameCount == frame_ && teleportStamp == stamp_ && now == last_) return drawn_;
  const bool jump = !seen_ || teleportStamp != stamp_ || time.frameCount != frame_ + 1 ||
                    time.fixedStepCount < steps_ ||
                    Distance(now.position, last_.position) > kTeleportDistance;
  if (jump) {
    Reset(time, now, teleportStamp);
    return drawn_;
  }
  const uint64_t ran = time.fixedStepCount - steps_;
  // from_ is the value `span_` steps before to_; drawn between them, a value lags one
  // step behind now.
  auto between = [&] {
    const float f = std::clamp(time.fixedStepFraction, 0.0f, 1.0f);
    const float k = (static_cast<float>(span_) - 1.0f + f) / static_cast<float>(span_);
    return DrawnPose{Lerp(from_.position, to_.position, k),
                     Lerp(from_.textureOffset, to_.textureOffset, k)};
  };
  if (ran > 0) {
    from_ = last_;
    to_ = now;
    span_ = static_cast<uint32_t>(std::min<uint64_t>(ran, 1000));
  } else if (!(now == last_)) {
    if (!everyFrame_) {
      // Caught up with over a few frames rather than at once: it was drawn a step behind.
      const DrawnPose lagging = between();
      catchUp_ = {lagging.position - now.position, lagging.textureOffset - now.textureOffset};
    }
    everyFrame_ = true;
  } else if (everyFrame_) {
    // It rests now: whatever moves it next starts from here.
    everyFrame_ = false;
    from_ = to_ = now;
  }
  last_ = now;
  frame_ = time.frameCount;
  steps_ = time.fixedStepCount;
  if (everyFrame_) {
    drawn_ = {now.position + catchUp_.position, now.textureOffset + catchUp_.textureOffset};
    catchUp_ = {catchUp_.position * 0.5f, catchUp_.textureOffset * 0.5f};
    // Under a thousandth of a unit (a tenth of a pixel) is made up at once.
    if (catchUp_.position.Length() < 1e-3f && catchUp_.textureOffset.Length() < 1e-3f)
      catchUp_ = {};
  } else {
    catchUp_ = {};
    drawn_ = between();
  }
  return drawn_;
}

}  // namespace platform
