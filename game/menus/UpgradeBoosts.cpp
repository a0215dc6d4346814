/*
 * Turns stored row levels into gains for the ride. The two jump gains are multiplied into the
 * rider once, while the coin gain is worked out anew at each pick-up, with fractions gathering in
 * coinCarry until a whole coin can be paid.
 */
#include "game/menus/UpgradeBoosts.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Runtime.h"
#include "game/core/GameState.h"
#include "game/ride/PlayerController.h"

int UpgradeBoosts::rowLevel(const std::string& row) {
    return std::clamp(prefs().getInt(row, 0), 0, kMaxLevel);
}

void UpgradeBoosts::onActivate() {
    ToviEvents::ToviActionCall.add<&UpgradeBoosts::coinPicked>(this);
    // A second activation would multiply the boosts again. The flag is set only once a rider is
    // found, so an activation without one leaves the boost to a later one.
    if (boosted_) return;
    auto* rider = runtime().findObjectOfType<PlayerController>();
    if (!rider) return;
    boosted_ = true;
    // Jump level 3 gives 1 + 3 × 0.05, so 1.15 times the height.
    rider->jumpHeight *= 1.0f + static_cast<float>(rowLevel(jumpRow)) * jumpPerLevel;
    rider->JumpMovingSpeed *= 1.0f + static_cast<float>(rowLevel(longJumpRow)) * longJumpPerLevel;
}

void UpgradeBoosts::onDeactivate() {
    ToviEvents::ToviActionCall.remove<&UpgradeBoosts::coinPicked>(this);
}

// Every pick-up raises "EmitCoinParticle" once, after the coin is counted.
void UpgradeBoosts::coinPicked(const ToviSender& sender, const ToviEventArgs&) {
    if (senderText(sender) != "EmitCoinParticle") return;
    coinCarry += static_cast<float>(rowLevel(coinRow)) * coinsPerLevel;
    // At level 1 each pick-up adds 0.2 and the fifth pays a coin; the small margin keeps float
    // rounding from delaying it.
    const float whole = std::floor(coinCarry + 1e-4f);
    if (whole < 1) return;
    coinCarry -= whole;
    GameState::of(runtime()).coinCount += static_cast<int>(whole);
}

void UpgradeBoosts::describe(fw::FieldVisitor& f) {
    f.field("jumpRow", jumpRow);
    f.field("longJumpRow", longJumpRow);
    f.field("coinRow", coinRow);
    f.field("jumpPerLevel", jumpPerLevel);
    f.field("longJumpPerLevel", longJumpPerLevel);
    f.field("coinsPerLevel", coinsPerLevel);
    f.field("coinCarry", coinCarry);
}
