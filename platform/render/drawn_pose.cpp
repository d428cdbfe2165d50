#include "platform/render/drawn_pose.h"

#include <algorithm>

namespace platform {

void DrawnTrack::Reset(const Time& time, const DrawnPose& now, uint32_t teleportStamp) {
  seen_ = true;
  frame_ = time.frameCount;
  steps_ = time.fixedStepCount;
  stamp_ = teleportStamp;
  span_ = 1;
  everyFrame_ = false;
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
  if (ran > 0) {
    from_ = last_;
    to_ = now;
    span_ = static_cast<uint32_t>(std::min<uint64_t>(ran, 1000));
  } else if (!(now == last_)) {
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
    drawn_ = now;
  } else {
    // from_ is the value `span_` steps before to_; the drawing lags one step behind now.
    const float f = std::clamp(time.fixedStepFraction, 0.0f, 1.0f);
    const float k = (static_cast<float>(span_) - 1.0f + f) / static_cast<float>(span_);
    drawn_ = {Lerp(from_.position, to_.position, k),
              Lerp(from_.textureOffset, to_.textureOffset, k)};
  }
  return drawn_;
}

}  // namespace platform
