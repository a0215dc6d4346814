#include "game/hud/GameEnd.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/app/Random.h"
#include "engine/math/Math.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/replay/ReplaySession.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/audio/SingleShotSounds.h"
#include "game/core/PrefKeys.h"
#include "game/core/ToviHelper.h"
#include "game/core/Wallet.h"
#include "game/hud/TotalCurrency.h"
#include "game/uikit/ToviButton.h"

namespace {

// The shortest plain text that reads back as the same float: 3 shows as "3", 2.5 as "2.5", and
// a large whole count stays in digits (100000, never 1e+05).
std::string shortNumber(float v) {
    // The longest fixed forms of a float stay under 50 characters, so 64 is enough and the error
    // code needs no check.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, end);
}

void setText(fw::ComponentRef<fw::UiText>& t, std::string text) {
    if (t) t->text = std::move(text);
}

void setActive(fw::ObjectRef& o, bool active) {
    if (o) o->setActive(active);
}

} // namespace

void GameEnd::onActivate() {
    Tovi::onActivate();
    PlayerSingleShotSound(SingleShotSounds::SlideUI);
}

float GameEnd::now() const {
    return static_cast<float>(time().timeSinceLevelLoad());
}

float GameEnd::buttonsShownFor() const {
    return buttonsShownAt_ < 0 ? -1.0f : now() - buttonsShownAt_;
}

void GameEnd::PrepareCard() {
    setActive(buttonGroup, false);
    setActive(newSticker, false);
    setText(EarnedCoins, "");
    statsShownAt_ = -1;
    currencyShown_ = false;
    buttonsShownAt_ = -1;
    ++reveal_;

    // Taken now: the rider is moved back to the save point straight after the crash.
    crashDistance_ = DistanceCount();
    rideDistance_ = std::max(rideDistance_, crashDistance_);
    // The sticker says this crash set a record: the best shown (and stored, rounded) went up. A
    // later crash of the ride that beats nothing gets none, whatever an earlier card had.
    const int best = prefs().getInt(PrefKeys::BestDistance, 0);
    isAchivedNewBest = fw::roundToEven(crashDistance_) > best;
    if (crashDistance_ > static_cast<float>(best))
        prefs().setInt(PrefKeys::BestDistance, fw::roundToEven(crashDistance_));

    // Each jump's air time is drawn once, at the first settlement after it.
    while (jumpCount() > drawnJumps_) {
        TotalJumptime += random().range(kAirTimeMin, kAirTimeMax);
        drawnJumps_ += 1;
    }

    presentstate = scorecardstates::show_score;

    // The ride's whole earnings by the one formula; a settlement pays what is not paid yet.
    const float owed =
        rideDistance_ * static_cast<float>(CoinCount()) + 10.0f * (jumpCount() + TotalJumptime);
    valueForCurrency = owed - owed_;
    owed_ = owed;
    earned_ = std::max(0, fw::roundToEven(owed) - paid_);
    setText(EarnedCaption, ++settlements_ == 1 ? std::string(kEarnedCaption)
                                               : kLaterEarnedCaption + std::to_string(paid_) + "）");
    paid_ += earned_;
    wallet::add(prefs(), earned_);
    if (TotalCurrency::Static) TotalCurrency::Static->UpdateCurrency();
}

void GameEnd::frameTick() {
    switch (presentstate) {
    case scorecardstates::show_score:
        setText(Distancetext, std::to_string(fw::roundToEven(crashDistance_)));
        presentstate = scorecardstates::show_bestScore;
        break;
    case scorecardstates::show_bestScore:
        setText(BestDistanceText, std::to_string(prefs().getInt(PrefKeys::BestDistance, 0)));
        presentstate = scorecardstates::show_Stats;
        break;
    case scorecardstates::show_Stats:
        showStats();
        presentstate = scorecardstates::None;
        break;
    case scorecardstates::show_currency:
        showCurrency();
        presentstate = scorecardstates::None;
        break;
    case scorecardstates::show_buttons:
        showButtons();
        presentstate = scorecardstates::None;
        break;
    case scorecardstates::None:
        // Until its reveal the earned figure counts up towards what was paid.
        if (statsShownAt_ >= 0 && !currencyShown_) {
            const float f = std::clamp((now() - statsShownAt_) / kCurrencyDelay, 0.0f, 1.0f);
            setText(EarnedCoins, std::to_string(static_cast<int>(static_cast<float>(earned_) * f)));
        }
        break;
    }
}

void GameEnd::after(float seconds, void (GameEnd::*step)()) {
    startRoutine(ToviHelper::waitThenCallback(seconds, [this, step, reveal = reveal_] {
        if (reveal == reveal_) (this->*step)();
    }));
}

void GameEnd::showStats() {
    setText(TotalJumps, shortNumber(jumpCount()));
    setText(TotalAirTime, fw::formatF2(TotalJumptime));
    setText(CollectedCoins, std::to_string(CoinCount()));
    setText(StuntPlayTimeText, fw::formatF2(crashDistance_));
    setText(EarnedCoins, "0");
    statsShownAt_ = now();
    after(kSlideDelay, &GameEnd::slideIn);
    after(kCurrencyDelay, &GameEnd::toCurrency);
}

void GameEnd::slideIn() {
    for (auto& o : SlidingObject)
        setActive(o, true);
}

void GameEnd::toCurrency() {
    presentstate = scorecardstates::show_currency;
}

void GameEnd::toButtons() {
    presentstate = scorecardstates::show_buttons;
}

void GameEnd::showCurrency() {
    setText(EarnedCoins, std::to_string(earned_));
    currencyShown_ = true;
    after(kButtonsDelay, &GameEnd::toButtons);
}

void GameEnd::showButtons() {
    if (isAchivedNewBest) setActive(newSticker, true);
    setActive(buttonGroup, true);
    buttonsShownAt_ = now();
    if (ToviEvents::showAdd.hasHandlers()) ToviEvents::showAdd.raise();
}

void GameEnd::completeReveal() {
    if (buttonsShownAt_ >= 0) return;
    setText(Distancetext, std::to_string(fw::roundToEven(crashDistance_)));
    setText(BestDistanceText, std::to_string(prefs().getInt(PrefKeys::BestDistance, 0)));
    showStats();
    // The timed steps still pending are dropped; every figure is the one they would have shown.
    ++reveal_;
    slideIn();
    setText(EarnedCoins, std::to_string(earned_));
    currencyShown_ = true;
    showButtons();
    presentstate = scorecardstates::None;
}

void GameEnd::goHome() {
    // The home button's own part of a press comes first: the ride's saved position goes, so
    // that the next ride starts where the scene starts.
    if (fw::GameObject* home = buttonGroup ? buttonGroup->findChild("MainMenu") : nullptr)
        if (auto* button = home->getComponent<ToviButton>()) button->onSubmit({});
    OnButtonClick(std::string("MainMenu"), {});
}

void GameEnd::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    if (!senderIsText(sender)) return;
    const std::string_view id = senderText(sender);
    if (id == "PlayAgain") {
        runtime().scenes().loadScene("GamePlay");
        gameObject().setActive(false);
    } else if (id == "MainMenu") {
        runtime().scenes().loadScene("MainMenu");
    } else if (id == "Replay") {
        // The ride so far, shown to the player; the card is where it was afterwards.
        if (auto* replay = runtime().system<fw::ReplaySession>()) replay->watchRide(runtime());
    }
    // "FB" is recognised and has no action.
}

void GameEnd::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    fw::enumField(f, "presentstate", presentstate,
                  {"show_score", "show_bestScore", "show_buttons", "show_currency", "show_Stats", "None"});
    f.field("Distancetext", Distancetext);
    f.field("BestDistanceText", BestDistanceText);
    f.field("TotalJumps", TotalJumps);
    f.field("TotalAirTime", TotalAirTime);
    f.field("CollectedCoins", CollectedCoins);
    f.field("StuntPlayTimeText", StuntPlayTimeText);
    f.field("EarnedCoins", EarnedCoins);
    f.field("EarnedCaption", EarnedCaption);
    f.field("isAchivedNewBest", isAchivedNewBest);
    f.field("newSticker", newSticker);
    f.field("buttonGroup", buttonGroup);
    f.field("SlidingObject", SlidingObject);
    f.field("valueForCurrency", valueForCurrency);
    f.field("TotalJumptime", TotalJumptime);
    f.method("PrepareCard", [this](std::string_view) { PrepareCard(); });
}
