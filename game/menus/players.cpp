/*
 * Registers the rider's fields by name with the field visitor.
 */
#include "game/menus/players.h"

void players::describe(fw::FieldVisitor& f) {
    f.field("playerObject", playerObject);
    f.field("price", price);
    f.field("percentage", percentage);
    f.field("info", info);
}
