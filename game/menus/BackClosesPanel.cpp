/*
 * Closes an overlay and brings back what it covered: an object, a menu group, or both, each of
 * them optional.
 */
#include "game/menus/BackClosesPanel.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/menus/Menus.h"

void BackClosesPanel::close() {
    if (fw::GameObject* o = reopen.get()) o->setActive(true);
    if (!reopenGroup.empty()) raiseMenu(reopenGroup);
    gameObject().setActive(false);
}

void BackClosesPanel::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    // An empty backButton means no button closes the overlay; unchecked, it would match a sender
    // with empty text.
    if (!backButton.empty() && senderText(sender) == backButton) close();
}

void BackClosesPanel::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("reopen", reopen);
    f.field("reopenGroup", reopenGroup);
    f.field("backButton", backButton);
}
