/*
 * Turns the camera's fields and its object's transform into matrices, and maps between world
 * points and window pixels with them. worldToScreenPoint applies viewMatrix and then
 * projectionMatrix, while screenPointToRay inverts their product, so a change to either matrix
 * reaches both. The matrices are computed anew on each call and follow the current field values.
 * main picks one camera from a runtime's objects.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace fw {

void Camera::describe(FieldVisitor& f) {
    Component::describe(f);
    f.field("fieldOfView", fieldOfView);
    f.field("minAspect", minAspect);
    f.field("nearClip", nearClip);
    f.field("farClip", farClip);
    f.field("allowHDR", allowHDR);
    enumField(f, "clearMode", clearMode, {"Sky", "SolidColor"});
    f.field("backgroundColor", backgroundColor);
    f.field("skyTopColor", skyTopColor);
    f.field("skyHorizonColor", skyHorizonColor);
    f.field("groundColor", groundColor);
    f.field("fog", fog);
    f.field("fogColor", fogColor);
    f.field("fogStart", fogStart);
    f.field("fogEnd", fogEnd);
}

Camera* Camera::main(Runtime& rt) {
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    rt.forEachObject([&](GameObject& o) {
        // Returning leaves only this object; the walk itself goes on, so the test on tagged is
        // what keeps the first tagged camera.
        if (tagged || !o.activeInHierarchy()) return;
        for (const auto& c : o.components())
            if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->isRunning()) {
                if (!first) first = cam;
                if (o.compareTag("MainCamera")) {
                    tagged = cam;
                    return;
                }
            }
    });
    return tagged ? tagged : first;
}

Mat4 Camera::viewMatrix() const {
    // The world is left-handed and so is camera space: +x right, +y up, +z forward. Scale is
    // left out so that a scaled camera object does not distort the picture.
    const Transform& t = transform();
    return glm::inverse(trs(t.position(), t.rotation(), Vec3(1)));
}

Mat4 Camera::projectionMatrix(float aspect) const {
    // The projection divides by far minus near, so near is held above zero and far beyond near.
    const float n = std::max(nearClip, 1e-3f);
    const float f = std::max(farClip, n * 1.001f);
    float fov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f));
    // A portrait or narrow window sees as far left and right as the wider screen it was set for.
    if (minAspect > 0 && aspect > 0 && aspect < minAspect)
        fov = std::min(2 * std::atan(std::tan(fov / 2) * minAspect / aspect), glm::radians(179.0f));
    return glm::perspectiveLH_NO(fov, aspect, n, f);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, int width, int height) const {
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1;
    const Vec4 eye = viewMatrix() * Vec4(world, 1);
    const Vec4 clip = projectionMatrix(aspect) * eye;
    // w equals the depth in front of the camera, so a point level with the camera cannot be
    // divided by it. Behind the camera the returned z is negative.
    if (std::abs(clip.w) < 1e-6f) return {0, 0, eye.z};
    const Vec3 ndc = Vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(width),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(height), eye.z};
}

void Camera::screenPointToRay(const Vec2& pixel, int width, int height, Vec3& origin, Vec3& direction) const {
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1;
    const Mat4 inv = glm::inverse(projectionMatrix(aspect) * viewMatrix());
    const float x = pixel.x / static_cast<float>(std::max(width, 1)) * 2 - 1;
    const float y = pixel.y / static_cast<float>(std::max(height, 1)) * 2 - 1;
    // Clip depth runs from -1 to 1 in this projection, so these are the pixel's points on the near
    // and far planes.
    Vec4 nearPoint = inv * Vec4(x, y, -1, 1);
    Vec4 farPoint = inv * Vec4(x, y, 1, 1);
    origin = Vec3(nearPoint) / nearPoint.w;
    direction = glm::normalize(Vec3(farPoint) / farPoint.w - origin);
}

} // namespace fw
