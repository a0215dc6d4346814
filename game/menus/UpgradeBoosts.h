#pragma once
// Reads the store rows' levels as the ride starts and gives the rider what each row's label
// promises: a higher jump, a longer jump, and more coins per pick-up. Each level adds a small
// step, so that five levels stay within a fair game.
#include <string>

#include "engine/scene/Component.h"
#include "game/core/ToviEvents.h"

class UpgradeBoosts : public fw::Component {
  public:
    static constexpr int kMaxLevel = 5; // levels past the store's last count as the last

    std::string jumpRow = "JumpUpgrade"; // the rows' object names, which are their keys
    std::string longJumpRow = "LongJumpUpgrade";
    std::string coinRow = "CoinUpgrade";
    float jumpPerLevel = 0.05f;     // jump height × (1 + level × this)
    float longJumpPerLevel = 0.04f; // forward speed in a jump × (1 + level × this)
    float coinsPerLevel = 0.2f;     // extra coins per pick-up per level
    float coinCarry = 0;            // the part of a bonus coin not yet paid

    void onActivate() override; // boosts the rider, listens to coin pick-ups
    void onDeactivate() override;
    void coinPicked(const ToviSender& sender, const ToviEventArgs& args);
    /// A row's level, 0 … kMaxLevel.
    int rowLevel(const std::string& row);

    void describe(fw::FieldVisitor& f) override;

  private:
    bool boosted_ = false;
};
