/*
 * Implements the engine's rotation, interpolation, wrapping and rounding helpers on top of glm.
 * Euler angles and quaternions convert both ways under one convention, q = qy * qx * qz, so
 * quatFromEuler and eulerFromQuat have to change together. The angle helpers build on each other:
 * lerpAngle on deltaAngle, deltaAngle on repeat, rotateTowards on angleBetween.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>

namespace fw {

Quat quatIdentity() {
    return Quat(1, 0, 0, 0);
}

Quat quatAngleAxis(float degrees, const Vec3& axis) {
    // The axis may have any length except zero, which cannot be normalized.
    return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

Quat quatFromEuler(const Vec3& d) {
    // Applied z first, then x, then y: q = qy * qx * qz, multiplied out.
    const float hx = d.x * kDegToRad * 0.5f, hy = d.y * kDegToRad * 0.5f, hz = d.z * kDegToRad * 0.5f;
    // Most turns are about one axis: one sine and cosine, and nothing to multiply out.
    if (hx == 0 && hz == 0) return Quat(std::cos(hy), 0, std::sin(hy), 0);
    if (hx == 0 && hy == 0) return Quat(std::cos(hz), 0, 0, std::sin(hz));
    if (hy == 0 && hz == 0) return Quat(std::cos(hx), std::sin(hx), 0, 0);
    const float cx = hx == 0 ? 1 : std::cos(hx), sx = hx == 0 ? 0 : std::sin(hx);
    const float cy = hy == 0 ? 1 : std::cos(hy), sy = hy == 0 ? 0 : std::sin(hy);
    const float cz = hz == 0 ? 1 : std::cos(hz), sz = hz == 0 ? 0 : std::sin(hz);
    return Quat(cy * cx * cz + sy * sx * sz,  // w
                cy * sx * cz + sy * cx * sz,  // x
                sy * cx * cz - cy * sx * sz,  // y
                cy * cx * sz - sy * sx * cz); // z
}

static float wrap360(float a) {
    // fmod keeps the sign, so -30 stays -30 until the next line makes it 330. A tiny negative such
    // as -0.000001 plus 360 rounds to 360 itself, which the last check turns into 0.
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vec3 eulerFromQuat(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; m[col][row] in glm.
    glm::mat3 m = glm::mat3_cast(q);
    float sinX = -m[2][1]; // element (row 1, col 2)
    // Rounding can push the sine just past 1, where asin gives NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything into y.
        y = std::atan2(-m[0][2], m[0][0]);
        // With x at 90 only y - z can be told, at -90 only y + z: the angles 90, 50, 20 come back
        // as 90, 30, 0.
        z = 0;
    }
    return {wrap360(x * kRadToDeg), wrap360(y * kRadToDeg), wrap360(z * kRadToDeg)};
}

Quat slerp(const Quat& a, const Quat& b, float t) {
    return glm::slerp(a, b, clamp01(t));
}

float angleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped; the cap keeps
    // acos in its domain.
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRadToDeg;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = angleBetween(from, to);
    // Equal rotations would divide by zero below.
    if (angle <= 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * clamp01(t);
}
float inverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : clamp01((v - a) / (b - a));
}
float repeat(float t, float length) {
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float deltaAngle(float a, float b) {
    // From 350 to 10 the raw -340 wraps to 20; from 10 to 350 the 340 becomes -20.
    float d = repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxDelta) {
    Vec3 d = to - from;
    float len = glm::length(d);
    // The zero check still counts when maxDelta is negative: equal points must not reach the
    // division.
    if (len <= maxDelta || len == 0.0f) return to;
    return from + d / len * maxDelta;
}

int roundToEven(float v) {
    if (std::isnan(v)) return 0;
    const double r = std::nearbyint(static_cast<double>(v));
    // Checked before the cast, since converting a double outside the int range is undefined.
    if (r >= 2147483647.0) return INT32_MAX;
    if (r <= -2147483648.0) return INT32_MIN;
    return static_cast<int>(r);
}

int saturatingAdd(int a, long long b) {
    // b is limited first so that the 64-bit sum cannot overflow either.
    const long long sum =
        static_cast<long long>(a) + std::clamp<long long>(b, INT32_MIN * 2LL, INT32_MAX * 2LL);
    return static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
}

std::string formatF2(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

Mat4 trs(const Vec3& p, const Quat& r, const Vec3& s) {
    // A point is scaled first, then rotated, then moved.
    Mat4 m = glm::translate(Mat4(1.0f), p) * glm::mat4_cast(r);
    return glm::scale(m, s);
}

} // namespace fw
