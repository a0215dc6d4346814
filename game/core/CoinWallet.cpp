/*
 * Keeps the wallet on screen as a plain component reference in GameState and cross-casts it back,
 * so an empty slot yields nullptr.
 */
#include "game/core/CoinWallet.h"

#include "engine/scene/Component.h"
#include "game/core/GameState.h"

CoinWallet* CoinWallet::onScreen(fw::Runtime& rt) {
    return dynamic_cast<CoinWallet*>(GameState::of(rt).walletOnScreen.get());
}

void CoinWallet::takePlace(fw::Component& wallet) {
    GameState::of(wallet.runtime()).walletOnScreen = &wallet;
}
