/*
 * Adds one object reference to the base description and no behaviour.
 */
#include "game/menus/CreditScene.h"

#include "engine/reflect/Fields.h"

void CreditScene::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("MainMenuObject", MainMenuObject);
}
