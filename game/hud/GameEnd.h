#pragma once
// The result card: at each end of a ride it settles the ride (best distance, air time, earned
// coins paid into the wallet's key), then reveals itself step by step and offers its buttons.
#include <vector>

#include "engine/scene/Handles.h"
#include "engine/ui/UiText.h"
#include "game/core/Tovi.h"

enum class scorecardstates { show_score, show_bestScore, show_buttons, show_currency, show_Stats, None };

class GameEnd : public Tovi {
public:
    static constexpr float kSlideDelay = 2.5f;        // statistics → sliding panels
    static constexpr float kCurrencyDelay = 4.0f;     // statistics → earned coins
    static constexpr float kButtonsDelay = 2.3f;      // earned coins → buttons
    static constexpr float kAirTimeMin = 0.8f;        // air time drawn per jump, seconds
    static constexpr float kAirTimeMax = 0.9f;

    scorecardstates presentstate = scorecardstates::show_score;
    fw::ComponentRef<fw::UiText> Distancetext;
    fw::ComponentRef<fw::UiText> BestDistanceText;
    fw::ComponentRef<fw::UiText> TotalJumps;
    fw::ComponentRef<fw::UiText> TotalAirTime;
    fw::ComponentRef<fw::UiText> CollectedCoins;
    fw::ComponentRef<fw::UiText> StuntPlayTimeText;
    fw::ComponentRef<fw::UiText> EarnedCoins;
    bool isAchivedNewBest = false;                    // once set, stays set for this card
    fw::ObjectRef newSticker;
    fw::ObjectRef buttonGroup;
    std::vector<fw::ObjectRef> SlidingObject;         // panels that slide in
    float valueForCurrency = 0;                       // earned coins before rounding
    float TotalJumptime = 0;                          // air time shown; grows with every settlement

    void onActivate() override;   // listens to buttons and plays "SlideUI"
    void frameTick() override;    // one step of the reveal

    /// Settles the ride and restarts the reveal; works while the card is still hidden.
    void PrepareCard();
    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;

    void describe(fw::FieldVisitor& f) override;
};
