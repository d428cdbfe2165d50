#include "meta/shop_managers.h"

#include "core/constants.h"
#include "core/radio.h"
#include "platform/log.h"
#include "platform/store/store.h"

using Vantorel::Constants;

namespace {

// A value outside the enumeration has no name; its number keeps its key apart from the
// others' (and from the bare prefix).
template <class E>
std::string KeyFor(E id) {
  const std::string_view name = NameOf(id);
  return std::string(Constants::OPENED_PLAYER_PREFIX) +
         (name.empty() ? std::to_string(static_cast<int32_t>(id)) : std::string(name));
}

// The two catalogues differ only in their keys, their defaults and what a selection
// announces; these hold the shared rules.
template <class E>
bool IsOpenedItem(E id, E defaultItem) {
  return id == defaultItem || platform::Store::Current().GetInt(KeyFor(id)) == 1;
}

// Whether a stored number names an item of the catalogue.
bool IsItem(PlayerTypeId id) {
  return !NameOf(id).empty();
}
bool IsItem(SceneName id) {
  return IsTheme(id);
}

// An old or tampered settings file may hold a number that names no item, or an item that
// was never bought: it is never handed on (callers index by it, and nothing is played
// that was not paid for), but replaced by the default, which is stored so the file is
// mended once and the line is logged once.
template <class E>
E ActiveItem(const char* key, E defaultItem, bool (*select)(E), bool (*opened)(E)) {
  platform::Store& store = platform::Store::Current();
  if (!store.HasKey(key)) {
    select(defaultItem);
    return defaultItem;
  }
  const E stored = static_cast<E>(store.GetInt(key));
  if (IsItem(stored) && opened(stored)) return stored;
  const std::string what = IsItem(stored)
                               ? "names " + std::string(NameOf(stored)) + ", which is not bought"
                               : std::string("names no item");
  platform::Log::Error(std::string("stored ") + key + " " +
                       std::to_string(static_cast<int32_t>(stored)) + " " + what + "; using " +
                       std::string(NameOf(defaultItem)));
  select(defaultItem);
  return defaultItem;
}

}  // namespace

std::string OpenedKey(PlayerTypeId id) {
  return KeyFor(id);
}
std::string OpenedKey(SceneName id) {
  return KeyFor(id);
}

PlayerTypeId ShopPlayerManager::GetActivePlayerTypeId() {
  return ActiveItem(Constants::ACTIVE_PLAYER_TYPE_ID, defaultPlayer, &SelectNewActivePlayerTypeId,
                    &IsOpened);
}

bool ShopPlayerManager::SelectNewActivePlayerTypeId(PlayerTypeId playerTypeId) {
  if (!CanUse(playerTypeId)) return false;
  platform::Store::Current().SetInt(Constants::ACTIVE_PLAYER_TYPE_ID,
                                    static_cast<int32_t>(playerTypeId));
  return true;
}

bool ShopPlayerManager::IsOpened(PlayerTypeId playerTypeId) {
  return IsOpenedItem(playerTypeId, defaultPlayer);
}

void ShopPlayerManager::OpenNewImage(PlayerTypeId playerTypeId) {
  platform::Store::Current().SetInt(KeyFor(playerTypeId), 1);
}

SceneName ShopLvlManager::GetActiveLvlTypeId() {
  return ActiveItem(Constants::ACTIVE_SCENE_TYPE_ID, defaultScene, &SelectNewActiveSceneName,
                    &IsOpened);
}

bool ShopLvlManager::SelectNewActiveSceneName(SceneName sceneTypeId) {
  if (!CanUse(sceneTypeId)) return false;
  platform::Store::Current().SetInt(Constants::ACTIVE_SCENE_TYPE_ID,
                                    static_cast<int32_t>(sceneTypeId));
  Radio::Radio::SelectedNewSceneType();
  return true;
}

bool ShopLvlManager::IsOpened(SceneName sceneTypeId) {
  return IsOpenedItem(sceneTypeId, defaultScene);
}

void ShopLvlManager::OpenNewImage(SceneName sceneTypeId) {
  platform::Store::Current().SetInt(KeyFor(sceneTypeId), 1);
}
