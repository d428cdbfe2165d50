/*
 * Empties the seven public and the two private handler lists, so later raises reach only handlers
 * added afterwards.
 */
#include "core/radio.h"

namespace Radio {

void Radio::ClearAllForTests() {
  OnOpenNeedMoneyPopup.Clear();
  OnPlayerEnabled.Clear();
  OnPlayerDisabled.Clear();
  OnOpenPauseMenu.Clear();
  OnClosePauseMenu.Clear();
  OnSelectedNewSceneType.Clear();
  OnNeedPlayJumpSound.Clear();
  OnUpdateMoneyValueHandler.Clear();
  OnPlayerIsDead.Clear();
}

}  // namespace Radio
