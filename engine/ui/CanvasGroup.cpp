/*
 * Hands the group's two settings to the field visitor, after the base component's.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/reflect/Fields.h"

namespace fw {

void CanvasGroup::describe(FieldVisitor& f) {
    Component::describe(f);
    f.field("alpha", alpha);
    f.field("blocksRaycasts", blocksRaycasts);
}

} // namespace fw
