/*
 * Turns button names into changes of the preferences, the window and the key bindings, then
 * rewrites the labels in refresh(), which reads the current values back. Changing a key spans
 * several frames: startCapture() sets waiting_, frameTick() looks for a press from its second tick
 * on, and capture() checks and stores it. The shared capturingKey flag stays up over that span,
 * until the pressed key has been let go.
 */
#include "game/menus/SettingsPanel.h"

#include <algorithm>
#include <iterator>

#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Runtime.h"
#include "game/audio/SoundController.h"

namespace {

constexpr const char* kOn = "开";
constexpr const char* kOff = "关";

std::string_view actionLabel(fw::Action a) {
    switch (a) {
    case fw::Action::Jump:
        return "跳跃";
    case fw::Action::Duck:
        return "下蹲";
    case fw::Action::Pause:
        return "暂停";
    case fw::Action::Back:
        return "返回";
    case fw::Action::Count:
        break;
    }
    return "?";
}

/// The first key in [from, to) that went down this frame.
std::optional<fw::Key> firstDown(const fw::Input& in, fw::Key from, fw::Key to) {
    // Goes by the order of the Key values, with the end left out; of several keys pressed in one
    // frame the lowest value wins. The callers split the range at PadA, keyboard below and pad
    // from there on.
    for (int i = static_cast<int>(from); i < static_cast<int>(to); ++i)
        if (in.keyDown(static_cast<fw::Key>(i))) return static_cast<fw::Key>(i);
    return std::nullopt;
}

std::string capText(int fps) {
    // Tested first, as the value is negative and would otherwise read as no cap.
    if (fps == SettingsPanel::kFollowDisplay) return "跟随屏幕";
    return fps > 0 ? std::to_string(fps) + " 帧" : std::string("不限");
}

std::string sizeText(fw::WindowSize s) {
    return std::to_string(s.width) + " × " + std::to_string(s.height);
}

} // namespace

void SettingsPanel::ApplyStored(fw::Runtime& rt) {
    fw::Preferences& prefs = rt.prefs();
    fw::Renderer* renderer = fw::rendererOf(rt);
    if (!renderer) return;
    // A setting that was never stored is left as the renderer has it, so a first start keeps the
    // renderer's own choice.
    if (prefs.hasKey(kFullscreenKey)) {
        const bool on = prefs.getInt(kFullscreenKey) == 1;
        if (renderer->fullscreen() != on) renderer->setFullscreen(on);
    }
    if (prefs.hasKey(kFrameRateCapKey)) renderer->setTargetFrameRate(prefs.getInt(kFrameRateCapKey));
}

void SettingsPanel::onActivate() {
    Tovi::onActivate();
    refresh();
    say("");
}

void SettingsPanel::onDeactivate() {
    Tovi::onDeactivate();
    // Closing the panel in the middle of a key change drops it. The flag is cleared here too, or
    // the back key would stay claimed by a panel that is no longer open.
    waiting_.reset();
    pressed_.reset();
    state().capturingKey = false;
}

void SettingsPanel::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    const std::string_view s = senderText(sender);
    fw::Preferences& store = prefs();
    if (s == "MusicDown" || s == "MusicUp")
        stepVolume(SoundController::kMusicVolumeKey, s == "MusicUp" ? kVolumeStep : -kVolumeStep);
    else if (s == "SoundDown" || s == "SoundUp")
        stepVolume(SoundController::kSoundVolumeKey, s == "SoundUp" ? kVolumeStep : -kVolumeStep);
    else if (s == "Fullscreen") {
        const fw::Renderer* r = fw::rendererOf(runtime());
        // Toggles what the renderer shows now, not what was last stored, so the button also works
        // when nothing is stored yet. Without a renderer 1 is stored.
        store.setInt(kFullscreenKey, r && r->fullscreen() ? 0 : 1);
        ApplyStored(runtime());
    } else if (s == "WindowSize") {
        nextWindowSize();
    } else if (s == "Ghost")
        store.setInt(kGhostKey, store.getInt(kGhostKey, 1) == 1 ? 0 : 1);
    else if (s == "FrameCap") {
        const fw::Renderer* r = fw::rendererOf(runtime());
        const int now = store.getInt(kFrameRateCapKey, r ? r->targetFrameRate() : kFollowDisplay);
        const auto* it = std::find(std::begin(kFrameRateCaps), std::end(kFrameRateCaps), now);
        // Steps through kFrameRateCaps and round: 60 goes to 120, and 0, the last, back to
        // following the display. A stored value that is not in the list, such as 75, also starts
        // again at the first.
        const auto* next = it == std::end(kFrameRateCaps) || it + 1 == std::end(kFrameRateCaps)
                               ? std::begin(kFrameRateCaps)
                               : it + 1;
        store.setInt(kFrameRateCapKey, *next);
        ApplyStored(runtime());
    } else if (s == "ResetKeys") {
        input().actions().resetToDefaults();
        input().actions().save(store);
        // A key change still waiting is dropped, so the next press does not alter the defaults
        // just restored.
        waiting_.reset();
        say("按键已恢复默认");
    } else {
        // The key buttons are named after the preference keys of their actions. A name that
        // matches none changes nothing.
        for (fw::Action a : fw::kActions)
            if (s == fw::ActionMap::prefKey(a)) startCapture(a);
    }
    refresh();
}

void SettingsPanel::stepVolume(const char* key, int by) {
    // The stored value is brought into 0 to 100 before the step, so a stray 250 stepped down gives
    // 90, not 100. A volume never stored counts as 100, and 95 stepped up stops at 100.
    const int now = std::clamp(prefs().getInt(key, 100), 0, 100);
    prefs().setInt(key, std::clamp(now + by, 0, 100));
    SoundController::ApplyVolumes(runtime());
}

void SettingsPanel::nextWindowSize() {
    fw::Renderer* r = fw::rendererOf(runtime());
    if (!r) return;
    // The next offered size above the window's own, round to the smallest.
    const fw::WindowSize now = windowSize();
    const std::vector<fw::WindowSize> sizes = r->offeredWindowSizes();
    // Sizes compare by width, then by height, and the first larger one is taken, so the offered
    // list has to be in ascending order and hold at least one size. With 1280 × 720 and 1920 ×
    // 1080 on offer, 1600 × 900 goes to 1920 × 1080, and from there back to 1280 × 720.
    auto next = std::find_if(sizes.begin(), sizes.end(), [&](fw::WindowSize s) {
        return s.width > now.width || (s.width == now.width && s.height > now.height);
    });
    r->setWindowSize(next == sizes.end() ? sizes.front() : *next);
}

fw::WindowSize SettingsPanel::windowSize() {
    // The kept size: the window may still be on its way to it.
    const fw::Screen& screen = runtime().screen();
    return {prefs().getInt(fw::kWindowWidthKey, screen.width),
            prefs().getInt(fw::kWindowHeightKey, screen.height)};
}

void SettingsPanel::startCapture(fw::Action a) {
    waiting_ = a;
    // Also restarts the one-tick delay when another action's button is pressed during a wait; the
    // wait then belongs to the new action.
    armed_ = false;
    state().capturingKey = true;
    say("请按下“" + std::string(actionLabel(a)) + "”的新按键");
}

void SettingsPanel::frameTick() {
    const fw::Input& in = input();
    // The key is held on to through the frame of its release as well, so capturingKey is still
    // true when that release is seen. It is forgotten on the first tick with the key neither down
    // nor just released.
    if (pressed_ && !in.key(*pressed_) && !in.keyUp(*pressed_)) pressed_.reset();
    if (waiting_) {
        if (!armed_) {
            armed_ = true; // the press that opened the wait is no answer to it
        } else if (const auto pad = firstDown(in, fw::Key::PadA, fw::Key::Count)) {
            // A pad's buttons are fixed: a press of one leaves the keys as they were.
            waiting_.reset();
            // Remembered like a captured key, so the flag stays up until the pad button is let go
            // and the press does not also work the menus.
            pressed_ = pad;
            say("未更改");
            refresh();
        } else if (const auto k = firstDown(in, fw::Key::A, fw::Key::PadA)) {
            capture(*k);
        }
    }
    // Worked out last, from what this tick left behind: a wait that has just ended hands over to
    // pressed_ without the flag dropping in between.
    state().capturingKey = waiting_.has_value() || pressed_.has_value();
}

void SettingsPanel::capture(fw::Key k) {
    // Needs waiting_ to be set, which frameTick() has checked. It is emptied before the outcome is
    // known, so a refused key ends the wait too and the button has to be pressed again.
    const fw::Action a = *waiting_;
    waiting_.reset();
    pressed_ = k;
    fw::ActionMap& map = input().actions();
    const std::string name(fw::keyName(k));
    if (fw::ActionMap::reserved(k)) {
        say(name + " 留作游戏自用，不能设为按键");
    } else if (const auto other = map.owner(k); other && *other != a) {
        // A key the same action already has passes this test and is left to bind() to judge.
        say(name + " 已是“" + std::string(actionLabel(*other)) + "”的按键，未更改");
    } else if (const auto refused = map.bind(a, k)) {
        // A value from bind() is the reason for its refusal, shown as it is; the bindings are
        // saved only when there is none.
        say(*refused);
    } else {
        map.save(prefs());
        say("“" + std::string(actionLabel(a)) + "”改为 " + name);
    }
    refresh();
}

// Hands back the field itself, so refresh() can write through it; whatever is not jump, duck or
// pause falls to BackText.
fw::ComponentRef<fw::UiText>& SettingsPanel::keyText(fw::Action a) {
    switch (a) {
    case fw::Action::Jump:
        return JumpText;
    case fw::Action::Duck:
        return DuckText;
    case fw::Action::Pause:
        return PauseText;
    default:
        return BackText;
    }
}

void SettingsPanel::say(std::string message) {
    if (MessageText) MessageText->text = std::move(message);
}

// Run after each button press and each finished wait. Values never stored show the same defaults
// the buttons step from: volumes 100, ghost on, the cap the renderer's own.
void SettingsPanel::refresh() {
    fw::Preferences& store = prefs();
    auto set = [](fw::ComponentRef<fw::UiText>& t, std::string s) {
        if (t) t->text = std::move(s);
    };
    auto percent = [&](const char* key) {
        return std::to_string(std::clamp(store.getInt(key, 100), 0, 100)) + "%";
    };
    set(MusicText, percent(SoundController::kMusicVolumeKey));
    set(SoundText, percent(SoundController::kSoundVolumeKey));
    const fw::Renderer* r = fw::rendererOf(runtime());
    set(FullscreenText, r && r->fullscreen() ? kOn : kOff);
    set(GhostText, store.getInt(kGhostKey, 1) == 1 ? kOn : kOff);
    set(WindowSizeText, sizeText(windowSize()));
    set(FrameCapText, capText(store.getInt(kFrameRateCapKey, r ? r->targetFrameRate() : kFollowDisplay)));
    for (fw::Action a : fw::kActions)
        set(keyText(a),
            waiting_ == a ? std::string("按下新键…") : fw::ActionMap::join(input().actions().keys(a), " / "));
}

void SettingsPanel::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("MusicText", MusicText);
    f.field("SoundText", SoundText);
    f.field("FullscreenText", FullscreenText);
    f.field("WindowSizeText", WindowSizeText);
    f.field("GhostText", GhostText);
    f.field("FrameCapText", FrameCapText);
    f.field("JumpText", JumpText);
    f.field("DuckText", DuckText);
    f.field("PauseText", PauseText);
    f.field("BackText", BackText);
    f.field("MessageText", MessageText);
}
