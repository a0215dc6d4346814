/*
 * Flattens the motion into two fields of its owner; the name "speed" gives speed.value and
 * speed.space.
 */
#include "game/track/Vector3andSpace.h"

#include "engine/reflect/Fields.h"

void Vector3andSpace::describe(fw::FieldVisitor& f, std::string_view name) {
    const std::string prefix(name);
    f.field(prefix + ".value", value);
    fw::enumField(f, prefix + ".space", space, {"Self", "World"});
}
