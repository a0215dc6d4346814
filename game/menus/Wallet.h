#pragma once
// The menus' view of the wallet (game/core/Wallet.h): through the scene's wallet label when it
// has one, so that the label shows a purchase at once, else straight through the wallet.
#include "game/core/Wallet.h"

namespace fw {
class Component;
}

namespace wallet {
int coins(fw::Component& asker);
void spend(fw::Component& asker, int amount);
} // namespace wallet
