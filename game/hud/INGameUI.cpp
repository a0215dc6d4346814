#include "game/hud/INGameUI.h"

#include <string>

#include "engine/math/Math.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"
#include "game/host/Sorvo.h"
#include "game/hud/GameEnd.h"
#include "game/hud/ToviTimer.h"

namespace {

void setActive(fw::ObjectRef& o, bool active) {
    if (o) o->setActive(active);
}

} // namespace

void INGameUI::onActivate() {
    ToviEvents::OnGameStart.add<&INGameUI::OnGameStart>(this);
    ToviEvents::OnGameEnd.add<&INGameUI::OnGameEnd>(this);
    setActive(GameEndMenu, false);
    setActive(HUD, false);
    setActive(ResumeMenu, false);
    Tovi::onActivate();
    time().setTimeScale(1.0f);
    setActive(TutorialMenu, true);
    SetCoinCount(0);
    SetDistanceCount(0);
    // Jumps are counted per ride too, so that the card pays for this ride's jumps only.
    SetJumpCount(0);
}

void INGameUI::onDeactivate() {
    ToviEvents::OnGameStart.remove<&INGameUI::OnGameStart>(this);
    ToviEvents::OnGameEnd.remove<&INGameUI::OnGameEnd>(this);
    Tovi::onDeactivate();
}

void INGameUI::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    if (!senderIsText(sender)) return;
    const std::string_view id = senderText(sender);
    if (id == "Pause") {
        setActive(ResumeMenu, true);
        setActive(HUD, false);
        time().setTimeScale(0.0f);
    } else if (id == "Resume") {
        setActive(ResumeMenu, false);
        setActive(HUD, true);
        time().setTimeScale(1.0f);
    } else if (id == "Restart") {
        runtime().scenes().loadScene("GamePlay");
        GameRestart = true;
    } else if (id == "Mainmenu") {
        runtime().scenes().loadScene("MainMenu");
    } else if (id == "SoundOFF") {
        ToviEvents::MuteSound.raise();
        setActive(SpeakerOn, true);
        setActive(SpeakerOff, false);
        isMuted = true;
    } else if (id == "SoundON") {
        ToviEvents::playSound.raise();
        setActive(SpeakerOn, false);
        setActive(SpeakerOff, true);
        isMuted = false;
    }
}

void INGameUI::OnGameStart(const ToviSender&, const ToviEventArgs&) {
    if (Sorvo::_instance) Sorvo::_instance->kaishi();
    setActive(HUD, true);
    setActive(GameEndMenu, false);
    setActive(ResumeMenu, false);
}

void INGameUI::OnGameEnd(const ToviSender&, const ToviEventArgs&) { GameEnd(); }

void INGameUI::GameEnd() {
    if (GameEndMenu)
        if (auto* card = GameEndMenu->getComponent<::GameEnd>()) card->PrepareCard();
    invoke("lateGameEnd", 0);
}

void INGameUI::lateGameEnd() { setActive(GameEndMenu, true); }

void INGameUI::magnetTimerExample() {
    if (MagnetTimer) MagnetTimer->StartTimer(kMagnetSeconds);
}

void INGameUI::physicsTick() {
    if (CoinCountText) CoinCountText->text = std::to_string(CoinCount());
    if (DistanceCountText) DistanceCountText->text = std::to_string(fw::roundToEven(DistanceCount())) + "米";
}

void INGameUI::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("HUD", HUD);
    f.field("TutorialMenu", TutorialMenu);
    f.field("ResumeMenu", ResumeMenu);
    f.field("GameEndMenu", GameEndMenu);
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
}
