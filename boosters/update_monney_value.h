#pragma once
// UpdateMonneyValue: shows the coin balance in a label and keeps it current while
// enabled (it listens to the money event; while disabled it misses changes and reads
// the balance afresh when enabled again).
#include <cstdint>

#include "core/game_types.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/ui/ui_text.h"

class UpdateMonneyValue : public platform::Component {
 public:
  platform::Handle<platform::UiText> moneyText;
  static void DeclareFields(platform::FieldList<UpdateMonneyValue>& f) {
    f.Add("moneyText", &UpdateMonneyValue::moneyText);
  }
  void OnEnable() override;
  void OnDisable() override;
  // Shows `moneyAmount`, whatever the currency.
  void MoneyUpdateHandler(Currency currency, int32_t moneyAmount);
};
