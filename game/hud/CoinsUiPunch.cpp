/*
 * Counts coins that arrive by event or by a call by name into a streak and shows it as popup text.
 * playCoinsCount raises the count, starts the tween and schedules both timers; ResetUI closes the
 * streak and also blanks the text at start. The event is heard from onActivate until onDeactivate.
 */
#include "game/hud/CoinsUiPunch.h"

#include <string>

#include "engine/app/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameState.h"

void CoinsUiPunch::onActivate() {
    ToviEvents::ToviTweenCall.add<&CoinsUiPunch::PunchCoinUI>(this);
}

void CoinsUiPunch::onDeactivate() {
    cancelInvoke("ResetUI");
    ToviEvents::ToviTweenCall.remove<&CoinsUiPunch::PunchCoinUI>(this);
}

void CoinsUiPunch::onStart() {
    tween = gameObject().getComponent<ToviTweener>();
    ResetUI();
}

void CoinsUiPunch::PunchCoinUI(const ToviSender& sender, const ToviEventArgs&) {
    if (senderIsText(sender) && senderText(sender).find("atomPunch") != std::string_view::npos)
        playCoinsCount();
}

void CoinsUiPunch::playCoinsCount() {
    // Without the text or the tweener a coin is not counted at all.
    if (!ui || !tween) return;
    ++count;
    tween->beginTween();
    ui->crossFadeAlpha(1, 0.01f, true);
    ui->text = "+" + std::to_string(count);
    // The fade of an earlier coin still comes 0.4 s after that coin; only the end moves on.
    cancelInvoke("ResetUI");
    // With coins at 0 and 0.3 s, fades start at 0.4 and 0.7 s, and the streak ends once, at 0.8 s,
    // as +2.
    invoke("LateFadeToZero", 0.4f);
    invoke("ResetUI", 0.5f);
}

void CoinsUiPunch::LateFadeToZero() {
    if (ui) ui->crossFadeAlpha(0, 0.1f, true);
}

void CoinsUiPunch::ResetUI() {
    int& top = GameState::of(runtime()).TopStreak;
    if (count > top) top = count;
    if (count > 0)
        log().write("Coin streak ended at +" + std::to_string(count) + "; longest +" + std::to_string(top));
    if (ui) ui->text = " ";
    count = 0;
}

void CoinsUiPunch::describe(fw::FieldVisitor& f) {
    Component::describe(f);
    f.field("ui", ui);
    f.field("tween", tween);
    f.field("count", count);
    f.method("playCoinsCount", [this](std::string_view) { playCoinsCount(); });
    f.method("LateFadeToZero", [this](std::string_view) { LateFadeToZero(); });
    f.method("ResetUI", [this](std::string_view) { ResetUI(); });
}
