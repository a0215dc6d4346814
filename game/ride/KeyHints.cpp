/*
 * Keeps the on-screen control hints in step with how the player is playing and which keys are
 * bound. Each frame the input is classed as touch, keys or pad, and a frame without a press leaves
 * the last mode standing. The texts are rebuilt only when that mode or the action map differs from
 * what was last written. Building the strings is static and separate from writing them, so it
 * depends on nothing but its arguments.
 */
#include "game/ride/KeyHints.h"

#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/core/PrefKeys.h"

namespace {

// Space and Up give "空格 / ↑"; the separator is skipped while the result is still empty, and no
// keys give an empty string.
std::string joined(const std::vector<fw::Key>& keys) {
    std::string out;
    for (fw::Key k : keys)
        out += (out.empty() ? "" : " / ") + KeyHints::shownKey(k);
    return out;
}

// The first of the keys as shown; nothing for none.
std::string first(std::span<const fw::Key> keys) {
    return keys.empty() ? std::string() : KeyHints::shownKey(keys.front());
}

// Skips an unset reference, and assigns only when the text differs.
void setText(fw::ComponentRef<fw::UiText>& t, const std::string& text) {
    if (t && t->text != text) t->text = text;
}

} // namespace

std::string KeyHints::shownKey(fw::Key k) {
    switch (k) {
    case fw::Key::Space:
        return "空格";
    case fw::Key::Enter:
        return "回车";
    case fw::Key::Up:
        return "↑";
    case fw::Key::Down:
        return "↓";
    case fw::Key::Left:
        return "←";
    case fw::Key::Right:
        return "→";
    case fw::Key::PadA:
        return "A";
    case fw::Key::PadB:
        return "B";
    case fw::Key::PadX:
        return "X";
    case fw::Key::PadY:
        return "Y";
    default:
        return std::string(fw::keyName(k));
    }
}

// The lean text is filled in whatever the tilt flag says; the flag only decides whether the
// one-line summary mentions leaning. Touch wording ignores the bound keys.
KeyHints::Lines KeyHints::linesFor(ControlMode mode, bool tilt, const fw::ActionMap& keys) {
    Lines l;
    switch (mode) {
    case ControlMode::Touch:
        l.jump = "向上滑动：跳跃";
        l.duck = "向下滑动：低头躲避";
        l.lean = "← / → 键：后仰 / 前倾";
        l.start = "连续点击屏幕，填满进度条开始骑行";
        l.line = "上滑 跳跃 · 下滑 低头";
        if (tilt) l.line += " · ← → 后仰 前倾";
        break;
    case ControlMode::Keys: {
        const std::string jump = joined(keys.keys(fw::Action::Jump)),
                          duck = joined(keys.keys(fw::Action::Duck));
        // The full lines list every bound key, the prompt and summary just the first: with Jump on
        // Space and Up, jump reads "按 空格 / ↑：跳跃" but line starts "空格 跳跃".
        const std::string firstJump = first(keys.keys(fw::Action::Jump));
        const std::string firstDuck = first(keys.keys(fw::Action::Duck));
        l.jump = "按 " + jump + "：跳跃";
        l.duck = "按 " + duck + "：低头躲避，按住一直低头";
        l.lean = "按 ← / →：后仰 / 前倾";
        l.start = "连续按 " + firstJump + "，填满进度条开始骑行";
        l.line = firstJump + " 跳跃 · " + firstDuck + " 低头";
        if (tilt) l.line += " · ← → 后仰 前倾";
        break;
    }
    case ControlMode::Pad: {
        const std::string jump = first(keys.padKeys(fw::Action::Jump)),
                          duck = first(keys.padKeys(fw::Action::Duck));
        l.jump = "按 " + jump + " 键：跳跃";
        l.duck = "按 " + duck + " 键：低头躲避，按住一直低头";
        l.lean = "摇杆左右：后仰 / 前倾";
        l.start = "连续按 " + jump + " 键，填满进度条开始骑行";
        l.line = jump + " 跳跃 · " + duck + " 低头";
        if (tilt) l.line += " · 摇杆 后仰 前倾";
        break;
    }
    }
    return l;
}

std::optional<ControlMode> KeyHints::modeOf(const fw::Input& in) {
    for (int i = 0; i < static_cast<int>(fw::Key::Count); ++i) {
        const auto k = static_cast<fw::Key>(i);
        // A pad's A also comes as Enter: the pad key tells it from the keyboard's.
        if (fw::isPadKey(k) && in.keyDown(k)) return ControlMode::Pad;
    }
    for (int i = 0; i < static_cast<int>(fw::Key::Count); ++i) {
        const auto k = static_cast<fw::Key>(i);
        if (!fw::isPadKey(k) && in.keyDown(k)) return ControlMode::Keys;
    }
    // Reached only with no key down, so a key wins over a pointer press in the same frame.
    if (in.pointerDown()) return ControlMode::Touch;
    return std::nullopt;
}

void KeyHints::onActivate() {
    // A missing preference reads as 0, which means tilt mode. The value is read only here, so a
    // later change shows at the next activation.
    tilt_ = prefs().getInt(PrefKeys::Controller, 0) == 0;
    write();
}

void KeyHints::frameTick() {
    if (const auto m = modeOf(input())) mode_ = *m;
    if (!writtenOnce_ || mode_ != writtenMode_ || !(input().actions() == written_)) write();
}

void KeyHints::write() {
    const Lines l = linesFor(mode_, tilt_, input().actions());
    setText(jumpText, l.jump);
    setText(duckText, l.duck);
    setText(leanText, l.lean);
    setText(startText, l.start);
    setText(lineText, l.line);
    if (leanText) leanText->gameObject().setActive(tilt_);
    // Snapshot that frameTick compares against; without it a rebinding would go unnoticed.
    written_ = input().actions();
    writtenMode_ = mode_;
    writtenOnce_ = true;
}

void KeyHints::describe(fw::FieldVisitor& f) {
    f.field("jumpText", jumpText);
    f.field("duckText", duckText);
    f.field("leanText", leanText);
    f.field("startText", startText);
    f.field("lineText", lineText);
}
