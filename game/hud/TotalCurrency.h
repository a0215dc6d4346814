#pragma once
// The wallet: shows the coin balance kept under "TotalCurrency" and changes it. The stored key is
// the only truth; every operation reads it afresh and writes it back at once.
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "engine/ui/UiText.h"
#include "game/core/CoinWallet.h"

class TotalCurrency : public fw::Component, public CoinWallet {
  public:
    static constexpr int kDeveloperGrant = 100000; // the P key's grant
    static constexpr int kHostGrant = 500;         // AddCoinSV's grant

    /// The wallet that last got ready; empty until one has.
    static inline fw::ComponentRef<TotalCurrency> Static;

    fw::ComponentRef<fw::UiText> TotalCurrencytext; // the balance label
    int totalCurrency = 0;                          // the balance as last read

    void onStart() override;   // shows the balance, becomes Static, sets normal speed
    void frameTick() override; // the developer keys P and Q (developer mode only)

    /// Reads the balance and shows it.
    void UpdateCurrency();
    void AddCurrency(int AddingCurrency) override;
    /// Takes coins off without checking the balance; callers check first.
    void SubtractCurrency(int SubtractingCurrency);
    /// The stored balance, read from the store.
    int getCurrencyCount();
    /// Adds 500 coins; an entry for the host.
    void AddCoinSV();
    /// Deletes every key of the preference store, not only the wallet's.
    void ClearCurrency();

    void describe(fw::FieldVisitor& f) override;
};
