#pragma once
// The wallet on screen as the subsystems below the HUD reach it: the HUD's wallet
// (TotalCurrency) takes the place when it gets ready, and the host's coin grants go through it.
namespace fw {
class Component;
class Runtime;
} // namespace fw

class CoinWallet {
  public:
    /// Adds coins to the balance and shows it.
    virtual void AddCurrency(int AddingCurrency) = 0;

    /// The wallet on screen that last got ready in this runtime; nullptr when the scene has none.
    static CoinWallet* onScreen(fw::Runtime& rt);

  protected:
    ~CoinWallet() = default;
    /// Called by the wallet component when it gets ready.
    static void takePlace(fw::Component& wallet);
};
