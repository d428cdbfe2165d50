#include "platform/ads/house_ads.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/log.h"

namespace platform {
namespace {

struct ModeName {
  AdsMode mode;
  std::string_view name;
};

// Parsing, naming and the error message share this table. A mode left out could not be parsed, and
// AdsModeName would call it "finish".
constexpr std::array<ModeName, 5> kModeNames{{
    {AdsMode::Finish, "finish"},
    {AdsMode::Skip, "skip"},
    {AdsMode::Fail, "fail"},
    {AdsMode::NeverReady, "never-ready"},
    {AdsMode::Unsupported, "unsupported"},
}};

}  // namespace

std::optional<AdsMode> ParseAdsMode(std::string_view text) {
  for (const ModeName& m : kModeNames) {
    if (m.name == text) return m.mode;
  }
  return std::nullopt;
}

std::string_view AdsModeName(AdsMode mode) {
  for (const ModeName& m : kModeNames) {
    if (m.mode == mode) return m.name;
  }
  return "finish";
}

std::string UnknownAdsModeMessage(std::string_view text) {
  std::string expected;
  for (const ModeName& m : kModeNames) {
    if (!expected.empty()) expected += '|';
    expected += m.name;
  }
  return "unknown --ads value '" + Excerpt(text) + "' (expected " + expected + ")";
}

HouseAds::HouseAds(AdsMode mode) : mode_(mode) {}

bool HouseAds::IsSupported() const {
  return mode_ != AdsMode::Unsupported;
}

void HouseAds::Initialize(const std::string& gameId, bool testMode) {
  if (!IsSupported()) {
    Log::Info("ads: not supported on this device; Initialize ignored");
    return;
  }
  if (initialized_) return;
  // Nothing has been changed yet, so a later call with an identifier can still succeed.
  if (gameId.empty()) {
    Log::Error("ads: Initialize needs a game identifier; the service stays uninitialised");
    return;
  }
  initialized_ = true;
  testMode_ = testMode;
  // Counts from the last tick: initialised at 2.5, the first ad is ready at 3.5.
  readyAt_ = now_ + kLoadSeconds;
}

bool HouseAds::IsPlacementReady(const std::string& /*placement*/) const {
  // The one house ad serves every placement.
  if (mode_ == AdsMode::NeverReady || !IsSupported()) return false;
  return initialized_ && !showing_ && Reached(readyAt_);
}

void HouseAds::Show(const std::string& placement, std::function<void(AdResult)> onResult) {
  const std::string name = placement.empty() ? std::string(kDefaultAdPlacement) : placement;
  if (!IsSupported()) return Refuse(name, "not supported on this device", std::move(onResult));
  if (!initialized_) return Refuse(name, "not initialised", std::move(onResult));
  if (showing_) {
    return Refuse(name, "the ad '" + placement_ + "' is still showing", std::move(onResult));
  }
  if (!IsPlacementReady(name)) return Refuse(name, "no ad ready", std::move(onResult));
  if (mode_ == AdsMode::Fail) return Refuse(name, "forced by --ads=fail", std::move(onResult));

  showing_ = true;
  shownAt_ = now_;
  placement_ = name;
  onResult_ = std::move(onResult);
  Log::Info("ads: showing '" + Excerpt(name) + "'");
}

void HouseAds::Tick(double unscaledSeconds) {
  // An infinite value must not get in: no later time would exceed it and the clock would stop for
  // good.
  if (std::isfinite(unscaledSeconds) && unscaledSeconds > now_) now_ = unscaledSeconds;

  // Runs before the delivery below, so an ad that ends in this tick reports its result in this
  // tick.
  if (showing_) {
    // Tested before the countdown, so a jump from 0 to 10 seconds still ends as Skipped in this
    // mode.
    if (mode_ == AdsMode::Skip && Reached(shownAt_ + kSkipModeCloseSeconds)) {
      EndShowing(AdResult::Skipped);
    } else if (Reached(shownAt_ + kCountdownSeconds)) {
      EndShowing(AdResult::Finished);
    }
  }

  // Callbacks may call Show() again; what they queue waits for the next Tick().
  std::vector<PendingResult> due;
  // Emptying pending_ first means a callback that queues a result cannot reallocate the vector
  // being looped over.
  due.swap(pending_);
  for (PendingResult& p : due) {
    if (p.onResult) p.onResult(p.result);
  }
}

double HouseAds::SecondsLeft() const {
  if (!showing_) return 0.0;
  // Shown at 2.0 with the clock at 4.5 leaves 2.5; the floor hides any overshoot.
  return std::max(0.0, kCountdownSeconds - (now_ - shownAt_));
}

void HouseAds::Close() {
  if (showing_) EndShowing(AdResult::Skipped);
}

void HouseAds::EndShowing(AdResult result) {
  Log::Info("ads: '" + Excerpt(placement_) + "' ended: " + std::string(AdResultName(result)));
  showing_ = false;
  placement_.clear();
  readyAt_ = now_ + kLoadSeconds;
  pending_.push_back({std::move(onResult_), result});
  onResult_ = nullptr;
}

void HouseAds::Refuse(const std::string& placement, std::string_view reason,
                      std::function<void(AdResult)> onResult) {
  Log::Info("ads: cannot show '" + Excerpt(placement) + "': " + std::string(reason));
  pending_.push_back({std::move(onResult), AdResult::Failed});
}

}  // namespace platform
