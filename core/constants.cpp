#include "core/constants.h"

#include <filesystem>

#include "platform/ads/ads_config.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace Vantorel {
namespace {

// Read once per process, from the current engine's assets folder (the built-in one when
// no engine exists yet).
const platform::AdsConfig& Settings() {
  static const platform::AdsConfig config = [] {
    const std::string assets = platform::Engine::HasCurrent()
                                   ? platform::Engine::Current().Config().assetsDir
                                   : std::string(NC_DEFAULT_ASSETS);
    const auto path = std::filesystem::path(assets) / platform::kAdsConfigRelativePath;
    platform::AdsConfigResult r = platform::LoadAdsConfig(path.string());
    if (!r.config) {
      platform::Log::Error(r.error);
      return platform::AdsConfig{};
    }
    return *r.config;
  }();
  return config;
}

}  // namespace

const std::string& Constants::GAME_AD_ID() {
  return Settings().gameId;
}
bool Constants::AD_IS_TEST() {
  return Settings().isTest;
}
const std::string& Constants::PRIVACY_POLICY_LINK() {
  return Settings().privacyPolicyLink;
}

}  // namespace Vantorel
