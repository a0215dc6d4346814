/*
 * Turns key presses into the state of a playback (leaving, paused, speed) and shows the last two
 * in a line of text. The constructor builds that line under its own canvas, read() updates the
 * state, and tell() rewrites the text after a change.
 */
#include "engine/program/PlaybackControls.h"

#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace fw {

PlaybackControls::PlaybackControls(Runtime& rt) : rt_(rt) {
    GameObject& root = rt.createObject("PlaybackKeys");
    Canvas* canvas = root.addComponent<Canvas>();
    canvas->sortOrder = 1000;
    canvas->textOutline = 2;
    GameObject& line = rt.createObject("Line", &root.transform());
    UiRect* rect = line.addComponent<UiRect>();
    rect->anchorMin = rect->anchorMax = Vec2(0.5f, 1);
    rect->pivot = Vec2(0.5f, 1);
    rect->anchoredPosition = Vec2(0, -100); // below the HUD's top row
    rect->sizeDelta = Vec2(1200, 40);
    text_ = line.addComponent<UiText>();
    text_->fontSize = 24;
    text_->color = Color{1, 1, 1, 0.95f};
    text_->raycastTarget = false;
    rt.dontDestroyOnLoad(root);
    line_ = &line;
    tell();
}

void PlaybackControls::read(const Input& keys) {
    // Nothing resets this flag: once set, it stays set.
    if (keys.backKeyUp() || keys.keyUp(Key::Escape) || keys.keyUp(Key::PadB) || keys.keyUp(Key::PadBack))
        leaving_ = true;
    if (keys.keyDown(Key::Space) || keys.keyDown(Key::PadA) || keys.keyDown(Key::PadStart) ||
        keys.actionDown(Action::Pause)) {
        paused_ = !paused_;
        tell();
    }
    // Doubling below 4 and halving above 1 keep the speed at 1, 2 or 4; a press at either end
    // changes nothing.
    if (keys.keyDown(Key::Right) && speed_ < 4) {
        speed_ *= 2;
        tell();
    }
    if (keys.keyDown(Key::Left) && speed_ > 1) {
        speed_ /= 2;
        tell();
    }
}

void PlaybackControls::tell() {
    // text_ is a plain pointer to a component of the line's object, so line_ is tested before it
    // is used.
    if (!line_ || !text_) return;
    text_->text = std::string(paused_ ? "回放 已暂停" : "回放 ×" + std::to_string(speed_)) +
                  "    空格 暂停/继续 · ← → 速度 · Esc 离开";
}

} // namespace fw
