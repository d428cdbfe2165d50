#pragma once
// The game's shared enumerations, each a 32-bit integer as stored in the settings.
//
// Value names are texts the game uses: scene names ("Game", "PreGameBonuses") and the
// suffix of the stored bought keys ("OPENED_PLAYER_PREFIXGrannyFairy"). NameOf() gives
// them; ParseEnum() lets content files write the names.
#include <cstdint>
#include <string_view>

// The playable characters.
enum class PlayerTypeId : int32_t {
  Default = 0,
  Military = 1,
  GrannyFairy = 2,
  GrandmaDamn = 3,
  GrannyHalloween = 4,
  GrannyNurse = 5,
  GrannySky = 6,
};

// The level themes, and the names of two scenes.
enum class SceneName : int32_t {
  Game = 0,
  GameMilitary = 1,
  Heaven = 2,
  Hell = 3,
  PreGameBonuses = 4,
  Halloween = 5,
  Hospital = 6,
  Sky = 7,
};

// Only Alive and Dead are ever assigned; invulnerability is a separate flag.
enum class PlayerState : int32_t { Alive = 0, Dead = 1, Invulnerable = 2 };

// Every credit, payment and display uses Silver; Gold is declared only.
enum class Currency : int32_t { Silver = 0, Gold = 1 };

// The two kinds of lifting booster; each kind has one mover in the game scene.
enum class BoosterMovingType : int32_t { LiftingSmall = 0, LiftingBig = 1 };

// The name of a value; "" for a value outside the enumeration.
std::string_view NameOf(PlayerTypeId id);
std::string_view NameOf(SceneName name);
std::string_view NameOf(PlayerState state);
std::string_view NameOf(Currency currency);
std::string_view NameOf(BoosterMovingType type);

// Whether the value names a level theme: every named scene but the bonus screen.
bool IsTheme(SceneName name);
// Every level theme, in the enumeration's order (the scenes IsTheme names).
inline constexpr SceneName kThemes[] = {SceneName::Game,      SceneName::GameMilitary,
                                        SceneName::Heaven,    SceneName::Hell,
                                        SceneName::Halloween, SceneName::Hospital,
                                        SceneName::Sky};

bool ParseEnum(std::string_view name, PlayerTypeId& out);
bool ParseEnum(std::string_view name, SceneName& out);
bool ParseEnum(std::string_view name, PlayerState& out);
bool ParseEnum(std::string_view name, Currency& out);
bool ParseEnum(std::string_view name, BoosterMovingType& out);
