#pragma once
// The fixed texts and numbers that several parts of the game share: tags and layers of
// the scene, stored-settings keys, scene names and the advertising settings.
//
// The advertising values are deployment settings read from the assets' ads settings
// file (config/ads.json) the first time one of them is asked for; code never carries
// them as literals. A missing or bad file gives empty texts and false, with one error
// line in the log.
#include <string>

namespace Vantorel {

struct Constants {
  static constexpr const char* PLAYER_TAG = "Player";
  static constexpr const char* PLAYER_WRAP_TAG = "PlayerWrap";
  static constexpr const char* PLAYER_SHAPE_TAG = "PlayerShape";
  static constexpr int PLATFORM_LAYER = 8;
  static constexpr const char* SCORE_PREFIX = "SCORE_PREFIX";
  static constexpr int LAYER_DEAD_OBSTACLE = 9;
  static constexpr const char* TAG_OBST_FIRE = "Fire";
  static constexpr const char* TAG_OBST_FALLING = "FallingObst";
  static constexpr const char* ACTIVE_PLAYER_TYPE_ID = "ActivePlayerTypeId";
  static constexpr const char* ACTIVE_SCENE_TYPE_ID = "ActiveSceneTypeId";
  static constexpr const char* OPENED_PLAYER_PREFIX = "OPENED_PLAYER_PREFIX";
  static constexpr const char* CHOOSED_SCENE = "CHOOSED_SCENE";
  static constexpr const char* PLAYER_JUMP_AREA_TAG = "PlayerJumpArea";
  static constexpr const char* SCENE_SETTINGS = "Settings";
  static constexpr const char* SCENE_MAIN_SCREEN = "MainMenu";

  // The advertising service's seven-digit game identifier.
  static const std::string& GAME_AD_ID();
  // Test-mode flag passed with GAME_AD_ID when the service is initialised.
  static bool AD_IS_TEST();
  // The web address of the privacy policy.
  static const std::string& PRIVACY_POLICY_LINK();
};

}  // namespace Vantorel
