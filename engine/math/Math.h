#pragma once
// Vectors, quaternions and the conventions of the game world.
//
// The world is left-handed: +x right along the track, +y up, +z into the screen. Rotations are
// ordinary unit quaternions; Euler angles are degrees applied z, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace fw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// An RGBA colour, components in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

Quat quatIdentity();                                 // no rotation
Quat quatFromEuler(const Vec3& degrees);             // z, then x, then y
Vec3 eulerFromQuat(const Quat& q);                   // each angle in [0, 360)
Quat quatAngleAxis(float degrees, const Vec3& axis); // rotation about an axis
Quat slerp(const Quat& a, const Quat& b, float t);   // spherical, t clamped to [0, 1]
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float angleBetween(const Quat& a, const Quat& b); // degrees

float lerp(float a, float b, float t); // t clamped to [0, 1]
float lerpUnclamped(float a, float b, float t);
float lerpAngle(float a, float b, float t);       // degrees, the short way round
Vec3 lerp(const Vec3& a, const Vec3& b, float t); // t clamped to [0, 1]
float clamp01(float v);
float inverseLerp(float a, float b, float v);
float repeat(float t, float length); // t wrapped into [0, length)
float deltaAngle(float a, float b);  // shortest signed difference in degrees
Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxDelta);

/// Rounds to the nearest integer with ties to even, as numbers are shown to the player; values
/// beyond the int range give its nearest end (NaN gives 0).
int roundToEven(float v);
/// a + b, held at the ends of the int range instead of overflowing.
int saturatingAdd(int a, long long b);
/// Formats with exactly two decimals ("F2").
std::string formatF2(float v);

Mat4 trs(const Vec3& position, const Quat& rotation, const Vec3& scale);

} // namespace fw
