/*
 * Takes the six clip planes out of a matrix and tests spheres against them. Each plane is scaled
 * to a unit normal, so the dot product plus w is a signed distance, positive inside, that compares
 * directly with a radius. A sphere just outside an edge or corner may still pass.
 */
#include "engine/render/detail/Frustum.h"

#include <algorithm>

namespace fw {

Frustum frustumOf(const Mat4& m) {
    // glm indexes by column first, so a row is gathered across the four columns.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Frustum out;
    // A clip-space point is inside when -w <= x <= w, which makes row 3 plus row 0 the x >= -w
    // plane; y and z follow the same pattern.
    out.planes[0] = row(3) + row(0);
    out.planes[1] = row(3) - row(0);
    out.planes[2] = row(3) + row(1);
    out.planes[3] = row(3) - row(1);
    out.planes[4] = row(3) + row(2);
    out.planes[5] = row(3) - row(2);
    for (auto& p : out.planes)
        p /= glm::length(Vec3(p));
    return out;
}

bool sphereInside(const Frustum& f, const Vec3& c, float r) {
    for (const auto& p : f.planes)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

bool sweptSphereInside(const Frustum& f, const Vec3& a, const Vec3& b, float r) {
    // The distance changes linearly from a to b, so its largest value is at one of the ends.
    for (const auto& p : f.planes)
        if (std::max(glm::dot(Vec3(p), a), glm::dot(Vec3(p), b)) + p.w < -r) return false;
    return true;
}

} // namespace fw
