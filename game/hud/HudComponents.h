#pragma once
// The ride's HUD and results: the in-game screens, the result card, the wallet, the widgets and
// the coin-streak popup.

namespace fw {
class ClassRegistry;
}

/// Registers INGameUI, GameEnd, TotalCurrency, ToviTimer, blinkingText and CoinsUiPunch.
void registerHudComponents(fw::ClassRegistry& classes);
