/*
 * Keeps one constant table of value and name pairs for each enumeration and answers lookups in
 * both directions by a linear search. The public overloads only choose the table, so a new
 * enumerator needs a row here before it can be named or parsed.
 */
#include "core/game_types.h"

#include <array>
#include <utility>

namespace {

// N is written out by hand: too many rows fail to compile, while too few leave zeroed rows whose
// empty name Parse would match.
template <class E, size_t N>
using NameTable = std::array<std::pair<E, std::string_view>, N>;

constexpr NameTable<PlayerTypeId, 7> kPlayers{{
    {PlayerTypeId::Default, "Default"},
    {PlayerTypeId::Military, "Military"},
    {PlayerTypeId::GrannyFairy, "GrannyFairy"},
    {PlayerTypeId::GrandmaDamn, "GrandmaDamn"},
    {PlayerTypeId::GrannyHalloween, "GrannyHalloween"},
    {PlayerTypeId::GrannyNurse, "GrannyNurse"},
    {PlayerTypeId::GrannySky, "GrannySky"},
}};

constexpr NameTable<SceneName, 8> kScenes{{
    {SceneName::Game, "Game"},
    {SceneName::GameMilitary, "GameMilitary"},
    {SceneName::Heaven, "Heaven"},
    {SceneName::Hell, "Hell"},
    {SceneName::PreGameBonuses, "PreGameBonuses"},
    {SceneName::Halloween, "Halloween"},
    {SceneName::Hospital, "Hospital"},
    {SceneName::Sky, "Sky"},
}};

constexpr NameTable<PlayerState, 3> kStates{{
    {PlayerState::Alive, "Alive"},
    {PlayerState::Dead, "Dead"},
    {PlayerState::Invulnerable, "Invulnerable"},
}};

constexpr NameTable<Currency, 2> kCurrencies{{
    {Currency::Silver, "Silver"},
    {Currency::Gold, "Gold"},
}};

constexpr NameTable<BoosterMovingType, 2> kMovingTypes{{
    {BoosterMovingType::LiftingSmall, "LiftingSmall"},
    {BoosterMovingType::LiftingBig, "LiftingBig"},
}};

// The returned view points at a string literal, so it stays valid for the whole program.
template <class E, size_t N>
std::string_view Find(const NameTable<E, N>& table, E value) {
  for (const auto& [v, name] : table)
    if (v == value) return name;
  return {};
}

// The match is exact and case-sensitive; on failure `out` keeps its former value, so callers must
// check the result.
template <class E, size_t N>
bool Parse(const NameTable<E, N>& table, std::string_view name, E& out) {
  for (const auto& [v, n] : table)
    if (n == name) {
      out = v;
      return true;
    }
  return false;
}

}  // namespace

std::string_view NameOf(PlayerTypeId id) {
  return Find(kPlayers, id);
}
std::string_view NameOf(SceneName name) {
  return Find(kScenes, name);
}
// A value outside the table, such as 99, has an empty name and is therefore no theme.
bool IsTheme(SceneName name) {
  return !NameOf(name).empty() && name != SceneName::PreGameBonuses;
}
std::string_view NameOf(PlayerState state) {
  return Find(kStates, state);
}
std::string_view NameOf(Currency currency) {
  return Find(kCurrencies, currency);
}
std::string_view NameOf(BoosterMovingType type) {
  return Find(kMovingTypes, type);
}

bool ParseEnum(std::string_view name, PlayerTypeId& out) {
  return Parse(kPlayers, name, out);
}
bool ParseEnum(std::string_view name, SceneName& out) {
  return Parse(kScenes, name, out);
}
bool ParseEnum(std::string_view name, PlayerState& out) {
  return Parse(kStates, name, out);
}
bool ParseEnum(std::string_view name, Currency& out) {
  return Parse(kCurrencies, name, out);
}
bool ParseEnum(std::string_view name, BoosterMovingType& out) {
  return Parse(kMovingTypes, name, out);
}
