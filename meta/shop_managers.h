#pragma once
// The shop's two catalogues on top of the stored settings: which characters and themes
// are bought ("OPENED_PLAYER_PREFIX" + the value's name holds 1) and which one of each is
// in use ("ActivePlayerTypeId", "ActiveSceneTypeId"). The defaults GrannyNurse and
// Hospital count as bought without a key. Nothing is kept in memory.
#include <string>

#include "core/game_types.h"
#include "platform/component.h"
#include "platform/content.h"

class ShopPlayerManager : public platform::Component {
 public:
  static inline PlayerTypeId defaultPlayer = PlayerTypeId::GrannyNurse;

  // The stored active character; selects (and so stores) the default when none is, or
  // when the stored number names no character or one not bought (logged).
  static PlayerTypeId GetActivePlayerTypeId();
  // Refused (false, nothing stored) for a character that is not bought. Raises nothing.
  static bool SelectNewActivePlayerTypeId(PlayerTypeId playerTypeId);
  static bool IsOpened(PlayerTypeId playerTypeId);
  // Marks it bought; takes no money and changes nothing else.
  static void OpenNewImage(PlayerTypeId playerTypeId);

  static void DeclareFields(platform::FieldList<ShopPlayerManager>&) {}

 private:
  static bool CanUse(PlayerTypeId playerTypeId) { return IsOpened(playerTypeId); }
};

class ShopLvlManager : public platform::Component {
 public:
  static inline SceneName defaultScene = SceneName::Hospital;

  // The stored active theme; selects (stores, and announces) the default when none is,
  // or when the stored number names no theme or one not bought (logged).
  static SceneName GetActiveLvlTypeId();
  // Refused for a theme that is not bought; otherwise stores it, then raises
  // OnSelectedNewSceneType.
  static bool SelectNewActiveSceneName(SceneName sceneTypeId);
  static bool IsOpened(SceneName sceneTypeId);
  static void OpenNewImage(SceneName sceneTypeId);

  static void DeclareFields(platform::FieldList<ShopLvlManager>&) {}

 private:
  static bool CanUse(SceneName sceneTypeId) { return IsOpened(sceneTypeId); }
};

// "OPENED_PLAYER_PREFIX" followed by the value's name.
std::string OpenedKey(PlayerTypeId id);
std::string OpenedKey(SceneName id);
