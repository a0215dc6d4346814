/*
 * Reads the balance afresh for each change and saturates the sum, so an oversized amount cannot
 * wrap it round.
 */
#include "game/core/Wallet.h"

#include "engine/math/Math.h"
#include "engine/prefs/Preferences.h"
#include "game/core/PrefKeys.h"

namespace wallet {

int coins(fw::Preferences& prefs) {
    return prefs.getInt(PrefKeys::TotalCurrency, 0);
}

void add(fw::Preferences& prefs, long long amount) {
    prefs.setInt(PrefKeys::TotalCurrency, fw::saturatingAdd(coins(prefs), amount));
}

} // namespace wallet
