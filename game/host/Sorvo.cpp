/*
 * Runs two prompts on two clocks and stores a mark when a ride ends, which kaishi reads to choose
 * its wording. kaishi starts the first clock and panduan enables the second; frameTick advances at
 * most one of them a frame, the first taking precedence.
 */
#include "game/host/Sorvo.h"

#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/core/PrefKeys.h"
#include "game/core/Wallet.h"

namespace {
constexpr const char* kRideEnded = "chongwan";
}

void Sorvo::describe(fw::FieldVisitor& f) {
    Component::describe(f);
    f.field("guliText", guliText);
    f.field("time", time);
    f.field("isbool", isbool);
    f.field("guliText2", guliText2);
    f.field("time2", time2);
    f.field("isbool2", isbool2);
    f.method("kaishi", [this](std::string_view) { kaishi(); });
    f.method("chongwan", [this](std::string_view) { chongwan(); });
    f.method("jieshu", [this](std::string_view) { jieshu(); });
    f.method("zhongtu", [this](std::string_view) { zhongtu(); });
    f.method("jieshu2", [this](std::string_view) { jieshu2(); });
    f.method("panduan", [this](std::string_view) { panduan(); });
    f.method("chongxin", [this](std::string_view) { chongxin(); });
    f.method("AddCoinSV", [this](std::string_view) { AddCoinSV(); });
}

void Sorvo::onCreate() {
    _instance = this;
}

void Sorvo::show(fw::ComponentRef<fw::UiText>& text, bool shown) {
    if (text) text->gameObject().setActive(shown);
}

void Sorvo::frameTick() {
    // Qualified because the field time hides the base class's time().
    const float dt = fw::Component::time().deltaTime();
    if (isbool) {
        time += dt;
    } else if (isbool2) {
        // This clock waits while the first prompt is up: with kaishi and panduan called together,
        // the riding prompt is due about 18 seconds in, 3 plus 15. It then stays up until the
        // cycle restarts.
        time2 += dt;
        if (time2 > kRidingPromptFrom && time2 < kRidingPromptUntil)
            zhongtu();
        else if (time2 > kRidingCycle)
            jieshu2();
    }
    if (time > kPromptSeconds) jieshu();
}

void Sorvo::kaishi() {
    // The clock is reset in jieshu, not here, so a second call while the prompt is up does not
    // extend its time.
    isbool = true;
    show(guliText, true);
    if (guliText)
        guliText->text = prefs().getString(PrefKeys::Game111) == kRideEnded ? kReplayPrompt : kStartPrompt;
}

void Sorvo::chongwan() {
    prefs().setString(PrefKeys::Game111, kRideEnded);
    jieshu();
    chongxin();
    // isbool2 is left set, so an enabled riding cycle counts on from zero.
    jieshu2();
}

void Sorvo::jieshu() {
    isbool = false;
    show(guliText, false);
    time = 0;
}

void Sorvo::zhongtu() {
    show(guliText2, true);
}

void Sorvo::jieshu2() {
    show(guliText2, false);
    time2 = 0;
}

void Sorvo::panduan() {
    isbool2 = true;
}

void Sorvo::chongxin() {
    if (guliText) guliText->text = kReplayPrompt;
}

void Sorvo::AddCoinSV() {
    // Goes straight to the preferences, so no wallet object is needed in the scene.
    wallet::add(prefs(), kGrantedCoins);
}
