/*
 * Reads and spends coins through the shared TotalCurrency instance if there is one, else through
 * its preference key. Neither path here compares the amount with the balance, so callers check
 * coins first.
 */
#include "game/menus/Wallet.h"

#include "engine/math/Math.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Component.h"
#include "game/core/PrefKeys.h"
#include "game/hud/TotalCurrency.h"

namespace wallet {

int coins(fw::Component& asker) {
    if (TotalCurrency* w = TotalCurrency::Static.get()) return w->getCurrencyCount();
    return asker.prefs().getInt(PrefKeys::TotalCurrency, 0);
}

void spend(fw::Component& asker, int amount) {
    if (TotalCurrency* w = TotalCurrency::Static.get()) {
        w->SubtractCurrency(amount);
        return;
    }
    auto& p = asker.prefs();
    // Widening before the negation keeps the smallest int from overflowing.
    p.setInt(PrefKeys::TotalCurrency, fw::saturatingAdd(p.getInt(PrefKeys::TotalCurrency, 0), -static_cast<long long>(amount)));
}

} // namespace wallet
