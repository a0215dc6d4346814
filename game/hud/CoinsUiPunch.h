#pragma once
// The coin-streak popup: "+1", "+2", ... punched by a tweener on each coin, faded out 0.4 s after
// the last coin; the streak ends 0.5 s after the last coin and the longest one of the process
// is kept. A ToviTweenCall whose name contains "atomPunch" counts a coin, and so does a call of
// playCoinsCount by name.
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "engine/ui/UiText.h"
#include "game/core/ToviEvents.h"
#include "game/uikit/ToviTweener.h"

class CoinsUiPunch : public fw::Component {
  public:
    // The longest streak so far is the runtime's GameState::TopStreak.

    fw::ComponentRef<fw::UiText> ui;     // the popup text
    fw::ComponentRef<ToviTweener> tween; // the punch, found on the same object
    int count = 0;                       // coins in the current streak

    void onActivate() override;
    void onDeactivate() override;
    void onStart() override;

    /// ToviTweenCall: counts a coin when the sender's text contains "atomPunch".
    void PunchCoinUI(const ToviSender& sender, const ToviEventArgs& args);
    /// Counts one more coin of the streak.
    void playCoinsCount();
    void LateFadeToZero();
    /// Ends the streak.
    void ResetUI();

    void describe(fw::FieldVisitor& f) override;
};
