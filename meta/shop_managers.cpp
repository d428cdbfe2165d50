#include "meta/shop_managers.h"

#include "core/constants.h"
#include "core/radio.h"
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
}  // namespace

std::string OpenedKey(PlayerTypeId id) { return KeyFor(id); }
std::string OpenedKey(SceneName id) { return KeyFor(id); }

PlayerTypeId ShopPlayerManager::GetActivePlayerTypeId() {
  platform::Store& store = platform::Store::Current();
  if (!store.HasKey(Constants::ACTIVE_PLAYER_TYPE_ID)) {
    SelectNewActivePlayerTypeId(defaultPlayer);
    return defaultPlayer;
  }
  return static_cast<PlayerTypeId>(store.GetInt(Constants::ACTIVE_PLAYER_TYPE_ID));
}

bool ShopPlayerManager::SelectNewActivePlayerTypeId(PlayerTypeId playerTypeId) {
  if (!CanUse(playerTypeId)) return false;
  platform::Store::Current().SetInt(Constants::ACTIVE_PLAYER_TYPE_ID,
                                    static_cast<int32_t>(playerTypeId));
  return true;
}

bool ShopPlayerManager::IsOpened(PlayerTypeId playerTypeId) {
  return playerTypeId == defaultPlayer ||
         platform::Store::Current().GetInt(OpenedKey(playerTypeId)) == 1;
}

void ShopPlayerManager::OpenNewImage(PlayerTypeId playerTypeId) {
  platform::Store::Current().SetInt(OpenedKey(playerTypeId), 1);
}

SceneName ShopLvlManager::GetActiveLvlTypeId() {
  platform::Store& store = platform::Store::Current();
  if (!store.HasKey(Constants::ACTIVE_SCENE_TYPE_ID)) {
    SelectNewActiveSceneName(defaultScene);
    return defaultScene;
  }
  return static_cast<SceneName>(store.GetInt(Constants::ACTIVE_SCENE_TYPE_ID));
}

bool ShopLvlManager::SelectNewActiveSceneName(SceneName sceneTypeId) {
  if (!CanUse(sceneTypeId)) return false;
  platform::Store::Current().SetInt(Constants::ACTIVE_SCENE_TYPE_ID,
                                    static_cast<int32_t>(sceneTypeId));
  Radio::Radio::SelectedNewSceneType();
  return true;
}

bool ShopLvlManager::IsOpened(SceneName sceneTypeId) {
  return sceneTypeId == defaultScene ||
         platform::Store::Current().GetInt(OpenedKey(sceneTypeId)) == 1;
}

void ShopLvlManager::OpenNewImage(SceneName sceneTypeId) {
  platform::Store::Current().SetInt(OpenedKey(sceneTypeId), 1);
}
