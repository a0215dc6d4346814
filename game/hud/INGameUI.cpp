#include "game/hud/INGameUI.h"

#include <string>

#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"
#include "engine/ui/UiSystem.h"
#include "game/audio/SoundController.h"
#include "game/core/RideResumer.h"
#include "game/host/DesktopVideoStandIn.h"
#include "game/host/Sorvo.h"
#include "game/hud/GameEnd.h"
#include "game/hud/ToviTimer.h"
#include "game/hud/WatchVideoToContinueGame.h"
#include "game/uikit/MenuNavigator.h"
#include "game/uikit/ToviButton.h"

namespace {

void setActive(fw::ObjectRef& o, bool active) {
    if (o) o->setActive(active);
}

} // namespace

void INGameUI::onActivate() {
    ToviEvents::OnGameStart.add<&INGameUI::OnGameStart>(this);
    ToviEvents::OnGameEnd.add<&INGameUI::OnGameEnd>(this);
    ToviEvents::OnPlayerRespawn.add<&INGameUI::OnPlayerRespawn>(this);
    setActive(WatchVideoMenu, false);
    setActive(GameEndMenu, false);
    setActive(HUD, false);
    setActive(ResumeMenu, false);
    Tovi::onActivate();
    time().setTimeScale(1.0f);
    setActive(TutorialMenu, true);
    showSoundButtons(SoundController::IsMuted(runtime()));
    SetCoinCount(0);
    SetDistanceCount(0);
    // Jumps are counted per ride too, so that the card pays for this ride's jumps only.
    SetJumpCount(0);
}

void INGameUI::onDeactivate() {
    // Each handler added in onActivate is removed here, so a hidden HUD does not react to the ride
    // and a second activation does not register it twice.
    ToviEvents::OnGameStart.remove<&INGameUI::OnGameStart>(this);
    ToviEvents::OnGameEnd.remove<&INGameUI::OnGameEnd>(this);
    ToviEvents::OnPlayerRespawn.remove<&INGameUI::OnPlayerRespawn>(this);
    Tovi::onDeactivate();
}

void INGameUI::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    if (!senderIsText(sender)) return;
    const std::string_view id = senderText(sender);
    if (id == "Pause") {
        // The ride's encouragement lines would cover the pause menu's title.
        if (Sorvo::_instance) {
            Sorvo::_instance->jieshu();
            Sorvo::_instance->jieshu2();
        }
        setActive(ResumeMenu, true);
        setActive(HUD, false);
        time().setTimeScale(0.0f);
        selectFirstButton(ResumeMenu);
    } else if (id == "Resume") {
        setActive(ResumeMenu, false);
        setActive(HUD, true);
        time().setTimeScale(1.0f);
    } else if (id == "Restart") {
        runtime().scenes().loadScene("GamePlay");
        state().GameRestart = true;
    } else if (id == "RideOn") {
        rideOn();
    } else if (id == "Mainmenu") {
        runtime().scenes().loadScene("MainMenu");
    } else if (id == "SoundOFF") {
        ToviEvents::MuteSound.raise();
        showSoundButtons(true);
    } else if (id == "SoundON") {
        ToviEvents::playSound.raise();
        showSoundButtons(false);
    }
}

// A menu opens with its first button selected, so that Enter or a pad's A acts on it at once.
void INGameUI::selectFirstButton(fw::ObjectRef& menu) {
    if (auto* button = menu ? menu->getComponentInChildren<ToviButton>() : nullptr)
        MenuNavigator::select(runtime(), &button->gameObject());
}

// The mute outlives the scene (a restart, the way back from the menus): the buttons start from it.
void INGameUI::showSoundButtons(bool muted) {
    setActive(SpeakerOn, muted);
    setActive(SpeakerOff, !muted);
    isMuted = muted;
}

void INGameUI::OnGameStart(const ToviSender&, const ToviEventArgs&) {
    if (Sorvo::_instance) Sorvo::_instance->kaishi();
    setActive(HUD, true);
    setActive(GameEndMenu, false);
    setActive(ResumeMenu, false);
}

void INGameUI::OnGameEnd(const ToviSender&, const ToviEventArgs&) {
    GameEnd();
}

// The settlement comes first because it reads the distance of the crash, which a revive may
// change. Both menus are hidden afterwards, and the choice of the next screen is left to
// lateGameEnd.
void INGameUI::GameEnd() {
    if (GameEndMenu)
        if (auto* card = GameEndMenu->getComponent<::GameEnd>()) card->PrepareCard();
    // The ride's controls go while the crash screens are up: no pause under the card.
    setActive(HUD, false);
    setActive(ResumeMenu, false);
    invoke("lateGameEnd", 0);
}

void INGameUI::lateGameEnd() {
    if (WatchVideoMenu)
        setActive(WatchVideoMenu, true);
    else
        setActive(GameEndMenu, true);
}

void INGameUI::OnPlayerRespawn(const ToviSender&, const ToviEventArgs&) {
    // Either crash screen may be the one showing, so both are put away.
    setActive(WatchVideoMenu, false);
    setActive(GameEndMenu, false);
    setActive(HUD, true);
}

// An offer on screen always blocks. Without one, a hidden or absent card lets the ride go on,
// while a visible card blocks until its buttons have been up for 3 s: 2 s gives false, and so does
// the -1 reported before they appear.
bool INGameUI::rideMayGoOn() const {
    if (WatchVideoMenu && WatchVideoMenu->activeInHierarchy()) return false;
    if (!GameEndMenu || !GameEndMenu->activeInHierarchy()) return true;
    const auto* card = GameEndMenu->getComponent<::GameEnd>();
    return !card || card->buttonsShownFor() >= kButtonsReachTime;
}

bool INGameUI::skipPressed() const {
    const fw::Input& in = input();
    auto* ui = runtime().system<fw::UiSystem>();
    const auto isButton = [](const fw::GameObject* o) {
        return o && o->activeInHierarchy() && o->getComponent<ToviButton>();
    };
    // A tap on a button, and Enter or a pad's A (which comes with Enter) on the focused one, press
    // that button; everything else skips.
    if (in.pointerDown() && !(ui && isButton(ui->pressed()))) return true;
    if ((in.keyDown(fw::Key::Enter) || in.keyDown(fw::Key::PadA)) && !(ui && isButton(ui->selected())))
        return true;
    return in.keyDown(fw::Key::Space) || in.actionKeyDown(fw::Action::Jump);
}

void INGameUI::skipCrashScreens() {
    if (WatchVideoMenu && WatchVideoMenu->activeInHierarchy()) {
        if (auto* offer = WatchVideoMenu->getComponent<WatchVideoToContinueGame>()) offer->skip();
        return;
    }
    if (!GameEndMenu || !GameEndMenu->activeInHierarchy()) return;
    auto* card = GameEndMenu->getComponent<::GameEnd>();
    if (card && card->buttonsShownFor() < 0)
        card->completeReveal();
    else
        rideOn();
}

void INGameUI::backOnCrashScreens() {
    if (WatchVideoMenu && WatchVideoMenu->activeInHierarchy()) {
        if (auto* offer = WatchVideoMenu->getComponent<WatchVideoToContinueGame>()) offer->skip();
        return;
    }
    if (GameEndMenu && GameEndMenu->activeInHierarchy())
        if (auto* card = GameEndMenu->getComponent<::GameEnd>()) card->goHome();
}

void INGameUI::followBackKey(bool crashScreensUp, bool pastGrace) {
    const fw::Input& in = input();
    if (!crashScreensUp) {
        backPressedOnScreens_ = false;
        return;
    }
    // It acts on the release, as the menus' back key does: a scene left on the press would
    // hand the release to the next scene's back key.
    if (in.actionDown(fw::Action::Back)) {
        const auto* video = runtime().findObjectOfType<DesktopVideoStandIn>();
        backPressedOnScreens_ = pastGrace && !(video && video->showing());
    }
    if (backPressedOnScreens_ && in.actionUp(fw::Action::Back)) {
        backPressedOnScreens_ = false;
        backOnCrashScreens();
    }
}

void INGameUI::rideOn() {
    if (auto* rider = RideResumer::of(runtime())) rider->rideOn();
}

void INGameUI::frameTick() {
    const fw::Input& in = input();
    const bool crashScreensUp = (WatchVideoMenu && WatchVideoMenu->activeInHierarchy()) ||
                                (GameEndMenu && GameEndMenu->activeInHierarchy());
    const double now = runtime().time().unscaledTime();
    if (!crashScreensUp)
        crashScreensSince_ = -1;
    else if (crashScreensSince_ < 0)
        crashScreensSince_ = now;
    const bool pastGrace = crashScreensUp && now - crashScreensSince_ >= kSkipGraceSeconds;
    if (pastGrace && skipPressed()) skipCrashScreens();
    followBackKey(crashScreensUp, pastGrace);
    // The keyboard's back key pauses as the phone's does; a pad's B ducks in the ride instead,
    // and in the pause menu goes back to the ride as every back key does.
    const bool paused = ResumeMenu && ResumeMenu->activeInHierarchy();
    const bool back = paused ? in.actionDown(fw::Action::Back) : in.actionKeyDown(fw::Action::Back);
    if (!in.actionDown(fw::Action::Pause) && !back) return;
    if (paused)
        OnButtonClick(std::string("Resume"), {});
    else if (HUD && HUD->activeInHierarchy())
        OnButtonClick(std::string("Pause"), {});
}

void INGameUI::magnetTimerExample() {
    if (MagnetTimer) MagnetTimer->StartTimer(kMagnetSeconds);
}

void INGameUI::physicsTick() {
    if (CoinCountText) CoinCountText->text = std::to_string(CoinCount());
    // The distance is rounded to a whole number with halves going to the even side, so 2.5 shows
    // as 2; the suffix is the Chinese sign for metres.
    if (DistanceCountText) DistanceCountText->text = std::to_string(fw::roundToEven(DistanceCount())) + "米";
}

void INGameUI::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("HUD", HUD);
    f.field("TutorialMenu", TutorialMenu);
    f.field("ResumeMenu", ResumeMenu);
    f.field("GameEndMenu", GameEndMenu);
    f.field("WatchVideoMenu", WatchVideoMenu);
    f.field("GratificationMenu", GratificationMenu);
    f.field("MagnetTimer", MagnetTimer);
    f.field("CoinCountText", CoinCountText);
    f.field("DistanceCountText", DistanceCountText);
    f.field("SpeakerOn", SpeakerOn);
    f.field("SpeakerOff", SpeakerOff);
    f.field("isMuted", isMuted);
    f.method("GameEnd", [this](std::string_view) { GameEnd(); });
    f.method("magnetTimerExample", [this](std::string_view) { magnetTimerExample(); });
    f.method("lateGameEnd", [this](std::string_view) { lateGameEnd(); });
    f.method("skipCrashScreens", [this](std::string_view) { skipCrashScreens(); });
}
