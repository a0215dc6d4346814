/*
 * Hands both bone references of a pair to the field visitor.
 */
#include "game/ride/JointData.h"

#include "engine/reflect/Fields.h"

void JointData::describe(fw::FieldVisitor& f) {
    f.field("Target", Target);
    f.field("ReTarget", ReTarget);
}
