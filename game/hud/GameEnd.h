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
    static constexpr float kSlideDelay = 2.5f;    // statistics → sliding panels
    static constexpr float kCurrencyDelay = 4.0f; // statistics → earned coins
    static constexpr float kButtonsDelay = 2.3f;  // earned coins → buttons
    static constexpr float kAirTimeMin = 0.8f;    // air time drawn per jump, seconds
    static constexpr float kAirTimeMax = 0.9f;
    // The earned line's caption: what a ride's first card pays, and on a later card of the same
    // ride only what is new since (the collected coins above count the whole ride).
    static constexpr const char* kEarnedCaption = "获得金币";
    static constexpr const char* kLaterEarnedCaption = "新增金币（之前已得 ";

    scorecardstates presentstate = scorecardstates::show_score;
    fw::ComponentRef<fw::UiText> Distancetext;
    fw::ComponentRef<fw::UiText> BestDistanceText;
    fw::ComponentRef<fw::UiText> TotalJumps;
    fw::ComponentRef<fw::UiText> TotalAirTime;
    fw::ComponentRef<fw::UiText> CollectedCoins;
    fw::ComponentRef<fw::UiText> StuntPlayTimeText;
    fw::ComponentRef<fw::UiText> EarnedCoins;
    fw::ComponentRef<fw::UiText> EarnedCaption; // the earned line's caption; optional
    bool isAchivedNewBest = false;              // this settlement raised the best distance
    fw::ObjectRef newSticker;
    fw::ObjectRef buttonGroup;
    std::vector<fw::ObjectRef> SlidingObject; // panels that slide in
    float valueForCurrency = 0;               // earned coins before rounding
    float TotalJumptime = 0;                  // air time of the ride's jumps so far

    void onActivate() override; // listens to buttons and plays "SlideUI"
    void frameTick() override;  // one step of the reveal

    /// Settles the ride and restarts the reveal; works while the card is still hidden.
    void PrepareCard();
    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;

    /// Coins paid into the wallet by the last settlement (what the card shows).
    int earnedCoins() const { return earned_; }
    /// Seconds of game time since the buttons came up; negative while they are still to come.
    float buttonsShownFor() const;
    /// A player who wants to ride on: the rest of the reveal at once, the same figures, the buttons.
    void completeReveal();
    /// The back key: to the main menu as the home button goes, whether or not the buttons are up.
    void goHome();

    void describe(fw::FieldVisitor& f) override;

  private:
    float now() const;
    void showStats();
    void showCurrency();
    void showButtons();
    void slideIn();
    void toCurrency();
    void toButtons();
    /// Runs `step` after `seconds` unless the reveal was restarted or completed meanwhile.
    void after(float seconds, void (GameEnd::*step)());

    float crashDistance_ = 0; // the distance where this crash happened
    float rideDistance_ = 0;  // the furthest the ride has come
    float drawnJumps_ = 0;    // jumps whose air time is already in TotalJumptime
    float owed_ = 0;          // what the whole ride has earned, before rounding
    int paid_ = 0;            // what earlier settlements of this ride paid
    int earned_ = 0;          // what this settlement paid
    int settlements_ = 0;     // cards of this ride so far
    float statsShownAt_ = -1; // the earned figure counts up from here to its reveal
    bool currencyShown_ = false;
    float buttonsShownAt_ = -1;
    int reveal_ = 0; // counts reveals, so that a finished one's timers do nothing
};
