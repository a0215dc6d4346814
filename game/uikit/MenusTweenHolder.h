#pragma once
// The menus' groups of tweeners. PlayMenuTween with a menu's name reverses and restarts every
// group whose name contains it, so a menu that slid in slides out on the next call, and back in
// on the one after. It also starts the menu music.
#include <vector>

#include "game/core/Tovi.h"
#include "game/uikit/MenuTween.h"

class MenusTweenHolder : public Tovi {
  public:
    std::vector<MenuTween> MenuTweens;

    void onActivate() override;
    void onDeactivate() override; // the music goes on

    /// PlayMenuTween: plays every group whose MenuName contains the sender's text.
    void PlayMenuTween(const ToviSender& sender, const ToviEventArgs& args);
    /// Whether the group so named (exactly) is up or on its way in: its panel is active and its
    /// first tweener's run ends at rest.
    bool shows(std::string_view menuName) const;

    void describe(fw::FieldVisitor& f) override;
};
