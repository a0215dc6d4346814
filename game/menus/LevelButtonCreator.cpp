/*
 * Fills out a level grid at start by copying its first button and numbering the copies on from it.
 * The number in each name is the part that differs, so the first button has to be named
 * prefix_number.
 */
#include "game/menus/LevelButtonCreator.h"

#include "engine/app/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/menus/LevelNumbers.h"

void LevelButtonCreator::onStart() {
    if (!FirstButton || DoOnce) return;
    const std::string& name = FirstButton->name();
    const auto a = numberAfterUnderscore(name);
    if (!a) {
        log().write("LevelButtonCreator: the first button '" + name + "' is not named prefix_number");
        return;
    }
    const std::string prefix(prefixBeforeUnderscore(name));
    startingNumber = *a + 1;
    ObjToCreateCount = ObjToCreateCount + *a + 1;
    // With "Level_5" and a count of 20, the count field becomes 26 and the loop runs from 6 to 24:
    // 19 copies, which with the first button make 20.
    for (int i = *a + 1; i < ObjToCreateCount - 1; ++i) {
        fw::GameObject& copy = runtime().instantiate(*FirstButton, &transform());
        copy.setName(prefix + "_" + std::to_string(i));
    }
    DoOnce = true;
}

void LevelButtonCreator::describe(fw::FieldVisitor& f) {
    f.field("FirstButton", FirstButton);
    f.field("startingNumber", startingNumber);
    f.field("ObjToCreateCount", ObjToCreateCount);
    f.field("DoOnce", DoOnce);
}
