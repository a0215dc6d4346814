/*
 * Answers the pop-up's "ok" by raising the pop-up's menu name and then the store's; a button with
 * another text is ignored.
 */
#include "game/menus/StoreMenuScript.h"

#include "engine/reflect/Fields.h"
#include "game/menus/Menus.h"

void StoreMenuScript::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    if (senderText(sender) != "ok") return;
    raiseMenu("InsufficientPopUp");
    raiseMenu("Store");
}

void StoreMenuScript::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("Mainmenu", Mainmenu);
    f.field("NoCurrenPopUp", NoCurrenPopUp);
    f.field("StoreObj", StoreObj);
}
