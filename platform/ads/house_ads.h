#pragma once
// HouseAds: the advertising service the game ships with. It shows one local house ad,
// drawn by an overlay, for every placement. No network, no identifiers leave the game.
//
// Timings, all in seconds of the unscaled clock passed to Tick() (so they run on while
// the game is paused at time scale 0):
// - Ready kLoadSeconds (1 s) after Initialize(): not ready at 0.9 s, ready at 1.0 s.
// - Show() of a ready placement starts the ad: a kCountdownSeconds (5 s) countdown with a
//   close control. Countdown over -> Finished and the ad hides itself; Close() before
//   that -> Skipped.
// - After an ad ends, however it ended, the next one is ready kLoadSeconds (1 s) later,
//   as if a real network were fetching it. While an ad shows, IsReady() is false.
// - Show() while unsupported, not initialised, not ready or already showing -> Failed,
//   delivered at the next Tick(). It does not disturb an ad that is showing.
// - Times compare with a tolerance of kClockToleranceSeconds (1 us), so a headless clock
//   built as frames x frame duration (or summed frame by frame) meets each deadline on
//   the frame that reaches it, not one frame later through rounding.
//
// Forced-outcome modes (command line --ads=...), for tests and demos:
//   finish       plays out normally and finishes after 5 s (the default, also headless);
//   skip         the ad shows, then closes itself kSkipModeCloseSeconds (1 s) after
//                Show() -> Skipped, as if the player had closed it;
//   fail         ready as usual, but every Show() -> Failed at the next Tick(), and the
//                ad stays ready;
//   never-ready  initialises, but IsReady() is always false, so Show() -> Failed;
//   unsupported  IsSupported() is false, Initialize() is ignored, Show() -> Failed.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/ads_service.h"

namespace platform {

enum class AdsMode { Finish, Skip, Fail, NeverReady, Unsupported };

// Exact, lower-case command-line names: "finish", "skip", "fail", "never-ready",
// "unsupported". Anything else gives nullopt; report it with UnknownAdsModeMessage().
std::optional<AdsMode> ParseAdsMode(std::string_view text);
std::string_view AdsModeName(AdsMode mode);
// "unknown --ads value 'x' (expected finish|skip|fail|never-ready|unsupported)"
std::string UnknownAdsModeMessage(std::string_view text);

class HouseAds final : public AdsService {
 public:
  static constexpr double kLoadSeconds = 1.0;
  static constexpr double kCountdownSeconds = 5.0;
  static constexpr double kSkipModeCloseSeconds = 1.0;
  static constexpr double kClockToleranceSeconds = 1e-6;

  explicit HouseAds(AdsMode mode = AdsMode::Finish);
  HouseAds(const HouseAds&) = delete;
  HouseAds& operator=(const HouseAds&) = delete;

  AdsMode Mode() const { return mode_; }

  bool IsSupported() const override;
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsInitialized() const override { return initialized_; }
  void Show(const std::string& placement, std::function<void(AdResult)> onResult) override;
  void Tick(double unscaledSeconds) override;

  // What the overlay draws. Valid between two calls into the service.
  bool IsShowing() const { return showing_; }
  // Countdown left of the showing ad, from 5 down to 0; 0 when no ad shows.
  double SecondsLeft() const;
  // The placement of the showing ad; empty when no ad shows.
  const std::string& Placement() const { return placement_; }
  // The test flag given to Initialize(), so the overlay can mark test ads.
  bool IsTestMode() const { return testMode_; }

  // The overlay's close control: ends a showing ad as Skipped (delivered at the next
  // Tick()). Does nothing when no ad shows.
  void Close();

 private:
  struct PendingResult {
    std::function<void(AdResult)> onResult;
    AdResult result;
  };

  bool IsPlacementReady(const std::string& placement) const override;
  bool Reached(double deadline) const { return now_ + kClockToleranceSeconds >= deadline; }
  void EndShowing(AdResult result);
  void Refuse(const std::string& placement, std::string_view reason,
              std::function<void(AdResult)> onResult);

  AdsMode mode_;
  double now_ = 0.0;
  bool initialized_ = false;
  bool testMode_ = false;
  double readyAt_ = 0.0;  // when the next ad is loaded; meaningful once initialised
  bool showing_ = false;
  double shownAt_ = 0.0;
  std::string placement_;
  std::function<void(AdResult)> onResult_;  // of the showing ad
  std::vector<PendingResult> pending_;      // delivered at the next Tick()
};

}  // namespace platform
