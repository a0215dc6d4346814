/*
 * Closing turns the covered object on before hiding this one; with no reopen set, it only hides.
 */
#include "game/menus/BackClosesPanel.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

void BackClosesPanel::close() {
    if (fw::GameObject* o = reopen.get()) o->setActive(true);
    gameObject().setActive(false);
}

void BackClosesPanel::describe(fw::FieldVisitor& f) { f.field("reopen", reopen); }
