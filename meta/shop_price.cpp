/*
 * Turns a content number into a coin price, reporting unusable values through ctx.
 */
#include "meta/shop_price.h"

#include <cmath>

void ReadField(const platform::ContentValue& v, ShopPrice& out, platform::ReadContext& ctx) {
  if (!v.IsNumber()) ctx.Fail("expected a price in coins, got " + v.Dump());
  const double d = v.AsNumber();
  if (d < 0) ctx.Fail("a price cannot be below 0, got " + v.Dump());
  // NaN is caught here too, as it never equals its own floor.
  if (d != std::floor(d) || d > INT32_MAX)
    ctx.Fail("expected a whole number of coins, got " + v.Dump());
  out = static_cast<int32_t>(d);
}
