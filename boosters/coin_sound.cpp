/*
 * Listens for the money event while enabled and counts each one, even when there is no source to
 * play.
 */
#include "boosters/coin_sound.h"

#include "core/radio.h"

void CoinSound::OnEnable() {
  Radio::Radio::AddOnUpdateMoneyValueHandler(this, &CoinSound::MoneyUpdateHandler);
}

void CoinSound::OnDisable() {
  Radio::Radio::RemoveOnUpdateMoneyValueHandler(this, &CoinSound::MoneyUpdateHandler);
}

void CoinSound::MoneyUpdateHandler(Currency, int32_t) {
  ++played_;
  if (source) source->Play();
}
