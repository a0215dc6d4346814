/*
 * Builds a Capsule ColliderShape from the current values; the box size keeps its default.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/reflect/Fields.h"

namespace fw {

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

void CapsuleCollider::describe(FieldVisitor& f) {
    Collider::describe(f);
    f.field("radius", radius, kPositive);
    f.field("height", height, kPositive);
    // The order of the names must match the stored numbers, with Y as 1.
    f.enumeration("direction", direction, {"X", "Y", "Z"});
}

} // namespace fw
