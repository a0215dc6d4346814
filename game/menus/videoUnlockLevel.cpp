/*
 * Runs the offer of one level for one video. Activation reads the offered key from the preferences
 * and writes its caption over the placeholder; a button press records a request, and the matching
 * report stores the stars and moves the saved key on. Deactivation drops the request and puts the
 * placeholder back, so that the next activation can fill in a different level.
 */
#include "game/menus/videoUnlockLevel.h"

#include "engine/app/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/core/PrefKeys.h"
#include "game/menus/LevelNumbers.h"

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    // An empty pattern is found at every position, so the loop below would not end.
    if (from.empty()) return text;
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not replaced again: "a" to "aa" turns "aba" into "aabaa".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void videoUnlockLevel::onActivate() {
    Tovi::onActivate();
    if (buttonText) buttonText->text = IsVideoAdAvailable() ? kWatch : kNoVideo;
    nextLevel = prefs().getString(PrefKeys::NextLevel, PrefKeys::kNextLevelDefault);
    shown_ = levelCaption(nextLevel);
    if (infoText) infoText->text = replaceAll(infoText->text, kPlaceholder, shown_);
}

void videoUnlockLevel::onDeactivate() {
    Tovi::onDeactivate();
    video_.drop();
    // The swap back goes by text, so the fixed wording must not itself contain the caption, or
    // that part would become a placeholder too. An empty caption means there is nothing to swap
    // back.
    if (infoText && !shown_.empty()) infoText->text = replaceAll(infoText->text, shown_, kPlaceholder);
}

std::string videoUnlockLevel::levelCaption(std::string_view key) {
    const auto n = numberAfterUnderscore(key);
    return n ? "第" + std::to_string(*n) + "关" : std::string(key);
}

void videoUnlockLevel::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    const std::string_view s = senderText(sender);
    if (s.find("watchVideo") != std::string_view::npos) video_.ask(*this);
    if (s.find("backToLevelSelection") != std::string_view::npos) {
        if (LevelSelMenu) LevelSelMenu->setActive(true);
        gameObject().setActive(false);
    }
}

void videoUnlockLevel::OnVideoWatched() {
    if (!video_.answer()) {
        log().write("videoUnlockLevel: a video report with no request of this offer; nothing unlocked");
        return;
    }
    // A stored name that is not Level_number would lead the chain nowhere: keep it and say so.
    const auto n = numberAfterUnderscore(nextLevel);
    if (!n) {
        log().write("videoUnlockLevel: nextLevel '" + nextLevel + "' is not a level key; nothing unlocked");
        return;
    }
    prefs().setInt(nextLevel, 3);
    // After "Level_2" has its three stars, the saved key becomes the one for level 3. The
    // nextLevel member keeps the old key until the next activation reads the preference.
    prefs().setString(PrefKeys::NextLevel, PrefKeys::LevelStars(*n + 1));
    // Opened after both writes, so that a grid reading the levels as it activates finds the new
    // one.
    if (LevelSelMenu) LevelSelMenu->setActive(true);
    gameObject().setActive(false);
}

void videoUnlockLevel::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("nextLevel", nextLevel);
    f.field("infoText", infoText);
    f.field("buttonText", buttonText);
    f.field("LevelSelMenu", LevelSelMenu);
    f.method("OnVideoWatched", [this](std::string_view) { OnVideoWatched(); });
}
