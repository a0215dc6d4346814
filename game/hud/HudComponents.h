#pragma once
// The ride's HUD and results: the in-game screens, the result card, the wallet and the widgets.

namespace fw {
class ClassRegistry;
}

/// Registers INGameUI, GameEnd, TotalCurrency, ToviTimer, blinkingText and HudSlideIn.
void registerHudComponents(fw::ClassRegistry& classes);
