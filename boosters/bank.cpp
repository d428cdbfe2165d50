#include "boosters/bank.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/radio.h"
#include "platform/store/store.h"

namespace {
std::string KeyOf(Currency currency) {
  return std::string(NameOf(currency));
}

// Balances stop at 0 and at the 32-bit limit instead of going into debt or wrapping.
int32_t Saturated(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}
}  // namespace

void Bank::PickUpCoin(Currency currency, int32_t value, bool needFireEvent) {
  const int32_t balance = Saturated(int64_t{GetCurrency(currency)} + value);
  platform::Store::Current().SetInt(KeyOf(currency), balance);
  if (needFireEvent) Radio::Radio::UpdateMoneyValue(currency, balance);
}

bool Bank::Pay(Currency currency, int32_t value) {
  const int32_t balance = GetCurrency(currency);
  if (balance < value) return false;
  // One write and one money event: the new balance is stored once, not again for the
  // display's refresh.
  const int32_t paid = Saturated(int64_t{balance} - value);
  platform::Store::Current().SetInt(KeyOf(currency), paid);
  Radio::Radio::UpdateMoneyValue(currency, paid);
  return true;
}

bool Bank::AccountContain(Currency currency, int32_t value) {
  return GetCurrency(currency) >= value;
}

int32_t Bank::GetCurrency(Currency currency) {
  // Nothing the game does leaves a balance below 0; a negative stored one (a tampered
  // file) reads as 0 and stays in the file until the balance next changes.
  return std::max(0, platform::Store::Current().GetInt(KeyOf(currency)));
}
