/*
 * Listens for PlayMenuTween from activation to deactivation and restarts the matching groups. The
 * listener added in onActivate is removed in onDeactivate, so the two must stay paired.
 */
#include "game/uikit/MenusTweenHolder.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/audio/LoopSounds.h"

void MenusTweenHolder::onActivate() {
    Tovi::onActivate();
    ToviEvents::PlayMenuTween.add<&MenusTweenHolder::PlayMenuTween>(this);
    PlayLoopSpound(LoopSounds::MainMenuBg);
}

void MenusTweenHolder::onDeactivate() {
    Tovi::onDeactivate();
    ToviEvents::PlayMenuTween.remove<&MenusTweenHolder::PlayMenuTween>(this);
}

void MenusTweenHolder::PlayMenuTween(const ToviSender& sender, const ToviEventArgs&) {
    // A raise without a value names no menu: it would otherwise be contained in every group's
    // name and play them all.
    if (std::holds_alternative<std::monostate>(sender)) return;
    const std::string name = senderString(sender);
    for (MenuTween& group : MenuTweens)
        if (group.MenuName.find(name) != std::string::npos) group.PlayTween();
}

bool MenusTweenHolder::shows(std::string_view menuName) const {
    for (const MenuTween& group : MenuTweens) {
        // Groups without tweeners are passed over, so the first filled group of that exact name
        // decides.
        if (group.MenuName != menuName || group.tweens.empty()) continue;
        const ToviTweener* t = group.tweens.front().get();
        // An empty reference to the first tweener counts as not shown.
        return t && t->gameObject().activeInHierarchy() && t->endsAtRest();
    }
    return false;
}

void MenusTweenHolder::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    fw::records(f, "MenuTweens", MenuTweens);
    f.method("PlayMenuTween", [this](std::string_view name) { PlayMenuTween(std::string(name), {}); });
}
