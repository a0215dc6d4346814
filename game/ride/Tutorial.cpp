#include "game/ride/Tutorial.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiImage.h"
#include "game/core/PrefKeys.h"

void Tutorial::onActivate() {
    Tovi::onActivate();
    if (progressFill) progressFill->fillAmount = 0;
}

void Tutorial::onStart() {
    if (state().GameRestart || prefs().getInt(PrefKeys::AlreadyShownCount, 0) > 3) {
        StartGame();
    } else if (transform().childCount() > 0) {
        transform().child(0)->gameObject().setActive(true);
    }
    Check();
}

void Tutorial::Check() {
    prefs().setInt(PrefKeys::AlreadyShownCount, prefs().getInt(PrefKeys::AlreadyShownCount, 0) + 1);
}

void Tutorial::StartGame() {
    state().GameRestart = false;
    ToviEvents::OnGameStart.raise();
    gameObject().setActive(false);
}

void Tutorial::frameTick() {
    if (!progressFill) return;
    if (progressFill->fillAmount == 1.0f) StartGame();
    // Five presses of 0.2 fill the bar; the clamp makes the fifth land on exactly 1. On a
    // keyboard, the jump keys, Space and Enter are taps too (Space even when jumping is on another key).
    const fw::Input& in = input();
    if (in.pointerDown() || in.actionDown(fw::Action::Jump) || in.keyDown(fw::Key::Enter) ||
        in.keyDown(fw::Key::Space))
        progressFill->fillAmount = std::clamp(progressFill->fillAmount + 0.2f, 0.0f, 1.0f);
}

void Tutorial::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("HudMenu", HudMenu);
    f.field("progressFill", progressFill);
    f.method("Check", [this](std::string_view) { Check(); });
    f.method("StartGame", [this](std::string_view) { StartGame(); });
}
