/*
 * Reads coins straight from the preferences, but spends through the live wallet label when there
 * is one, else by adding a negative amount.
 */
#include "game/menus/Wallet.h"

#include "engine/scene/Component.h"
#include "game/hud/TotalCurrency.h"

namespace wallet {

int coins(fw::Component& asker) {
    return coins(asker.prefs());
}

void spend(fw::Component& asker, int amount) {
    if (TotalCurrency* w = TotalCurrency::Static.get())
        w->SubtractCurrency(amount);
    else
        add(asker.prefs(), -static_cast<long long>(amount));
}

} // namespace wallet
