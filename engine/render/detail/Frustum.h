#pragma once
// The planes that bound a view (or a shadow map's box), and whether spheres fall inside them.
#include "engine/math/Math.h"

namespace fw {

/// Six planes facing inwards, each (normal, distance) with a unit normal.
struct Frustum {
    Vec4 planes[6];
};

/// The frustum of a view-projection matrix.
Frustum frustumOf(const Mat4& viewProjection);
/// Whether a sphere can touch the inside of the frustum.
bool sphereInside(const Frustum& f, const Vec3& centre, float radius);
/// Whether a sphere swept from a to b can touch the inside of the frustum.
bool sweptSphereInside(const Frustum& f, const Vec3& a, const Vec3& b, float radius);

} // namespace fw
