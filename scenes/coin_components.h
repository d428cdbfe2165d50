#pragma once
// Registers the coins, the coins-for-an-ad offer and the platform behaviours (blinking,
// birds) with the content loader, with the offer's button operation. Idempotent.
namespace scenes {
void RegisterCoinComponents();
}
