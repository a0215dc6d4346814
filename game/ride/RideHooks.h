#pragma once
// The rider's call into the in-game HUD on "Ingame_UI", reached by object and field name so that
// the ride does not depend on the HUD's header.
namespace fw {
class Runtime;
}

namespace RideHooks {

/// Hides the result card: the GameEndMenu of the HUD on "Ingame_UI" (or its child of that name).
void hideGameEndMenu(fw::Runtime& rt);

} // namespace RideHooks
