#pragma once
// The advertising service as the game sees it: is it supported on this device,
// initialise it with the game identifier and the test flag, is an ad ready, and show a
// placement with a callback that receives the outcome.
//
// Contract for every implementation:
// - Main loop only, like the rest of the engine; nothing is locked.
// - The engine's main loop calls Tick() on the current service once per frame with the
//   run's unscaled clock (see Tick). Ads count that clock, so they keep running while
//   the game is paused at time scale 0, and headless runs stay deterministic.
// - A result callback is ALWAYS delivered from a later Tick(), never inside Show() (nor
//   inside Close() or any other call the game makes). Game code may therefore change
//   its own state freely after Show() returns, and a callback may call Show() again.
// - Every Show() delivers exactly one result to its callback, unless the service is
//   destroyed first, in which case pending callbacks are dropped without being called.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class AdResult { Finished, Skipped, Failed };

// "Finished", "Skipped" or "Failed": the names the game writes to its log.
std::string_view AdResultName(AdResult result);

// The placement asked about by IsReady() without a placement name.
inline constexpr std::string_view kDefaultAdPlacement = "default";

class AdsService {
 public:
  // A service destroyed while it is current stops being current: the built-in
  // unsupported service takes over, so Current() never dangles.
  virtual ~AdsService();

  // Whether ads can be shown on this device at all. An unsupported service never
  // initialises and fails every Show().
  virtual bool IsSupported() const = 0;

  // Starts the service with the network's game identifier and its test flag. Calling it
  // again while initialised changes nothing.
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsInitialized() const = 0;

  // Whether Show() of the placement would start an ad right now.
  bool IsReady() const { return IsReady(std::string(kDefaultAdPlacement)); }
  bool IsReady(const std::string& placement) const { return IsPlacementReady(placement); }

  // Shows the placement (an empty name means the default placement). `onResult` receives
  // the outcome from a later Tick(); an empty function is allowed and simply not called.
  virtual void Show(const std::string& placement, std::function<void(AdResult)> onResult) = 0;

  // Advances the service to `unscaledSeconds`, the run's unscaled clock: seconds since
  // the run started, real time in a window, frames x frame duration in headless runs.
  // The clock starts at 0; a value below the previous one counts as no time passing.
  // Delivers the results that are due.
  virtual void Tick(double unscaledSeconds) = 0;

  // The service the game's code uses. Never null: until SetCurrent() installs one (and
  // after SetCurrent(nullptr)) it is a built-in service that reports unsupported and
  // fails every Show(), so code that asks for ads in tests or tools does not crash.
  static AdsService& Current();
  // Non-owning: `service` must outlive its time as the current service. nullptr
  // restores the built-in unsupported service.
  static void SetCurrent(AdsService* service);

 protected:
  virtual bool IsPlacementReady(const std::string& placement) const = 0;
};

}  // namespace platform
