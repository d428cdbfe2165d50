#pragma once
// SoundEffects: the game's one-shot sounds, asked for by name from anywhere in the game:
//   SoundEffects::Play(SoundEffects::kSpring);
// The sounds belong to the kept music manager (MusicBGManager), so a sound outlives the
// object that asked for it (a shell that hits and vanishes is still heard). The names are
// the names of the manager's effect objects in assets/templates/music/manager.json.
// Effects play whatever the music switch says. Without a manager (a test scene, or before
// the first scene that holds one) a request is silent and returns false.
#include <string_view>

struct SoundEffects {
  static constexpr std::string_view kSpring = "spring";
  static constexpr std::string_view kBigSpring = "big_spring";
  static constexpr std::string_view kLift = "lift";
  static constexpr std::string_view kShot = "shot";
  static constexpr std::string_view kHit = "hit";
  static constexpr std::string_view kShield = "shield";
  static constexpr std::string_view kClick = "click";
  static constexpr std::string_view kDeath = "death";
  static constexpr std::string_view kBonusTick = "bonus_tick";
  static constexpr std::string_view kBonusWin = "bonus_win";

  // True when the effect exists and was started.
  static bool Play(std::string_view name);
};
