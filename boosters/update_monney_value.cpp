/*
 * Keeps a text at the Silver balance, read from the bank on enabling and then set to the amount
 * each money event carries.
 */
#include "boosters/update_monney_value.h"

#include <string>

#include "boosters/bank.h"
#include "core/radio.h"

void UpdateMonneyValue::OnEnable() {
  Radio::Radio::AddOnUpdateMoneyValueHandler(this, &UpdateMonneyValue::MoneyUpdateHandler);
  // Events raised while this was disabled did not reach it.
  if (moneyText) moneyText->SetText(std::to_string(Bank::GetCurrency(Currency::Silver)));
}

void UpdateMonneyValue::OnDisable() {
  Radio::Radio::RemoveOnUpdateMoneyValueHandler(this, &UpdateMonneyValue::MoneyUpdateHandler);
}

void UpdateMonneyValue::MoneyUpdateHandler(Currency, int32_t moneyAmount) {
  if (moneyText) moneyText->SetText(std::to_string(moneyAmount));
}
