/*
 * Hands the radius out unscaled as a Sphere shape, and lists it after the base collider's fields.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/reflect/Fields.h"

namespace fw {

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius;
    return s;
}

void SphereCollider::describe(FieldVisitor& f) {
    Collider::describe(f);
    f.field("radius", radius, kPositive);
}

} // namespace fw
