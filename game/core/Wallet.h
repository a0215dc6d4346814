#pragma once
// The player's coins: the integer preference "TotalCurrency", the only truth about them. Every
// change of the balance, whoever pays or earns, goes through add(); a wallet label on screen
// (hud/TotalCurrency) shows it and follows it.
namespace fw {
class Preferences;
}

namespace wallet {

/// The stored balance (0 when nothing is stored yet).
int coins(fw::Preferences& prefs);
/// Adds amount (negative: takes it off) and stores the result at once. No bound below: the
/// balance may become negative, so callers that spend compare with coins() first. The sum
/// saturates at the limits of the stored 32-bit integer.
void add(fw::Preferences& prefs, long long amount);

} // namespace wallet
