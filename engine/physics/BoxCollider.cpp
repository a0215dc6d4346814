/*
 * Builds a Box ColliderShape; the capsule values keep their defaults, so boxes of equal size
 * compare equal.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/reflect/Fields.h"

namespace fw {

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size;
    return s;
}

void BoxCollider::describe(FieldVisitor& f) {
    Collider::describe(f);
    f.field("size", size, kPositive);
}

} // namespace fw
