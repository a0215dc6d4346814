/*
 * Copies the settings of a camera and a light into a plain FrameView, with ranges clamped and
 * switches resolved. Either pointer may be null: the struct's defaults then stand, except that a
 * view without a camera gets its own projection and no sky.
 */
#include "engine/render/detail/FrameView.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/scene/GameObject.h"

namespace fw {
namespace {

Vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

} // namespace

FrameView makeFrameView(const Camera* camera, const DirectionalLight* light, float aspect) {
    FrameView v;
    v.aspect = aspect;
    if (camera) {
        v.view = camera->viewMatrix();
        v.projection = camera->projectionMatrix(aspect);
        const Transform& t = camera->transform();
        v.cameraPosition = t.position();
        v.cameraForward = t.forward();
        // The near plane is settled first because the far one is kept beyond it: zeros for both
        // become 0.001 and 0.001001. The projection above comes from the camera itself and does
        // not use these values.
        v.nearClip = std::max(camera->nearClip, 1e-3f);
        v.farClip = std::max(camera->farClip, v.nearClip * 1.001f);
        v.fieldOfView = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
        v.sky = camera->clearMode == ClearMode::Sky;
        v.background = camera->backgroundColor;
        v.skyTop = camera->skyTopColor;
        v.skyHorizon = camera->skyHorizonColor;
        v.ground = camera->groundColor;
        // Fog is on only when fogEnd - fogStart is positive, so a reader can divide by it.
        v.fog = camera->fog && camera->fogEnd > camera->fogStart;
        v.fogColor = camera->fogColor;
        v.fogStart = camera->fogStart;
        v.fogEnd = camera->fogEnd;
    } else {
        // No camera: a plain dark picture, as an engine without a camera shows.
        v.projection = glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
        v.sky = false;
    }
    // Vectors are columns, so the view applies first, then the projection.
    v.viewProjection = v.projection * v.view;
    if (light) {
        v.light = true;
        v.lightDirection = light->direction();
        v.lightColor = rgb(light->color) * light->intensity;
        v.ambientSky = rgb(light->ambientSky);
        v.ambientGround = rgb(light->ambientGround);
        // A strength of zero or less turns shadows off altogether.
        v.shadows = light->shadows && light->shadowStrength > 0;
        v.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
        v.shadowDistance = std::max(light->shadowDistance, 1.0f);
    }
    return v;
}

} // namespace fw
