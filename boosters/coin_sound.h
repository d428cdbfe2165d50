#pragma once
// CoinSound: plays the coin clip on every change of the coin balance (the money event),
// while enabled: a coin picked up, a reward credited, a purchase paid. It sits next to an
// AudioSource in the scenes where the balance can change; without one it stays silent.
#include <cstdint>

#include "core/game_types.h"
#include "platform/audio/audio_source_component.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"

class CoinSound : public platform::Component {
 public:
  platform::Handle<platform::AudioSourceComponent> source;
  static void DeclareFields(platform::FieldList<CoinSound>& f) {
    f.Add("source", &CoinSound::source);
  }
  void OnEnable() override;
  void OnDisable() override;
  void MoneyUpdateHandler(Currency currency, int32_t moneyAmount);

  // How many times it has played since it was made (for tests and the run monitor).
  int Played() const { return played_; }

 private:
  int played_ = 0;
};
