#pragma once
// ShopPrice: a price in coins as designers write it in content files, a whole number of
// 0 or more (0 gives the item away). It reads and assigns as a plain 32-bit integer; the
// only thing it adds is the check at load, so a negative price (which would pay the
// player for buying) is a content error naming the file and the field.
#include <cstdint>

#include "platform/content.h"

struct ShopPrice {
  int32_t value = 0;
  ShopPrice(int32_t v = 0) : value(v) {}  // NOLINT: a price is used as a plain number
  operator int32_t() const { return value; }
};

void ReadField(const platform::ContentValue& v, ShopPrice& out, platform::ReadContext& ctx);
