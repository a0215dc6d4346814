#pragma once
// What a frame is seen with: the main camera and the main light, resolved.
#include "engine/math/Math.h"

namespace fw {

class Camera;
class DirectionalLight;

struct FrameView {
    Mat4 view{1}, projection{1}, viewProjection{1};
    Vec3 cameraPosition{0, 0, 0};
    Vec3 cameraForward{0, 0, 1};
    float nearClip = 0.3f, farClip = 1000, fieldOfView = 60, aspect = 16.0f / 9.0f;
    bool sky = true;
    Color background{0, 0, 0, 1}, skyTop{}, skyHorizon{}, ground{};
    bool fog = false;
    Color fogColor{};
    float fogStart = 0, fogEnd = 1;

    bool light = false;
    Vec3 lightDirection{0, -1, 0};
    Vec3 lightColor{1, 1, 1}; // colour × intensity
    Vec3 ambientSky{0.4f, 0.4f, 0.4f}, ambientGround{0.3f, 0.3f, 0.3f};
    bool shadows = false;
    float shadowStrength = 0.75f, shadowDistance = 60;
};

/// A view from the main camera and light of a runtime (defaults when there is none).
FrameView makeFrameView(const Camera* camera, const DirectionalLight* light, float aspect);

} // namespace fw
