#pragma once
// The menus' way to the wallet: its shared instance when the scene has one, else the stored key
// itself, so that a menu never spends coins it cannot see.
namespace fw {
class Component;
}

namespace wallet {
int coins(fw::Component& asker);
void spend(fw::Component& asker, int amount);
} // namespace wallet
