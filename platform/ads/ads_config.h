#pragma once
// The advertising settings, read from assets/config/ads.json (JSON, comments allowed):
//
//   GAME_AD_ID           text, exactly seven digits: the ad network's game identifier
//   AD_IS_TEST           boolean: initialise the network in test mode
//   PRIVACY_POLICY_LINK  text, an https:// address opened from the settings page
//
// These are deployment settings; code never carries them as literals. Extra fields are
// ignored. Every error is one line naming the file and, where there is one, the field.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct AdsConfig {
  std::string gameId;
  bool isTest = false;
  std::string privacyPolicyLink;
};

// Exactly one of the two is set.
struct AdsConfigResult {
  std::optional<AdsConfig> config;
  std::string error;
};

// Where the settings live, relative to the assets folder.
inline constexpr std::string_view kAdsConfigRelativePath = "config/ads.json";

AdsConfigResult LoadAdsConfig(const std::string& path);

// Parses the text of a settings file; `fileName` only labels the error messages.
AdsConfigResult ParseAdsConfig(std::string_view text, const std::string& fileName);

}  // namespace platform
