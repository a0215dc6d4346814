// The main light's shadow maps: two drawn in turn, each fitted to the slice of the view that
// shadows are drawn in.
#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/detail/SceneDrawerItems.h"

namespace fw {

Frustum SceneDrawer::fitShadowMap(const FrameView& view) {
    // The shadow map covers the part of the view up to shadowDistance: the sphere around that
    // slice of the frustum, in steps of whole texels so that shadows do not crawl as the
    // camera moves.
    shadowsReady_ = false;
    ++shadowFrame_;
    shadowWrite_ = 1 - shadowWrite_;
    ShadowMap& map = shadowMaps_[shadowWrite_];
    Frustum lightPlanes{};
    if (view.light && view.shadows && map.fbo) {
        const float farZ = std::min(view.shadowDistance, view.farClip);
        const float ty = std::tan(glm::radians(view.fieldOfView) * 0.5f), tx = ty * view.aspect;
        const Mat4 camToWorld = glm::inverse(view.view);
        Vec3 corners[8];
        int k = 0;
        for (float z : {view.nearClip, farZ})
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f})
                    corners[k++] = Vec3(camToWorld * Vec4(sx * tx * z, sy * ty * z, z, 1));
        Vec3 centre(0);
        for (const auto& c : corners)
            centre += c / 8.0f;
        float radius = 0;
        for (const auto& c : corners)
            radius = std::max(radius, glm::length(c - centre));
        radius = std::ceil(radius);
        const Vec3 dir = view.lightDirection;
        const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Mat4 lightView = glm::lookAtLH(Vec3(0), dir, up);
        Vec3 c = Vec3(lightView * Vec4(centre, 1));
        const float texel = 2 * radius / static_cast<float>(shadowSize_);
        c.x = std::floor(c.x / texel) * texel;
        c.y = std::floor(c.y / texel) * texel;
        const float behind = 80; // casters between the light and the slice still cast
        const Mat4 ortho = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                           c.z - radius - behind, c.z + radius);
        map.viewProjection = ortho * lightView;
        map.texelWorld = texel;
        lightPlanes = frustumOf(map.viewProjection);
        shadowsReady_ = true;
    }
    return lightPlanes;
}

void SceneDrawer::releaseShadowMaps() {
    for (ShadowMap& map : shadowMaps_) {
        if (map.fbo) glDeleteFramebuffers(1, &map.fbo);
        if (map.texture) glDeleteTextures(1, &map.texture);
        map = ShadowMap{};
    }
}

void SceneDrawer::prepareShadowMap(int size, bool smooth) {
    if (size == shadowSize_ && smooth == shadowSmooth_) return;
    shadowSmooth_ = smooth;
    releaseShadowMaps();
    shadowSize_ = size;
    shadowsReady_ = false;
    if (size <= 0) return;
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    for (ShadowMap& map : shadowMaps_)
        makeShadowMap(map, size, smooth);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void SceneDrawer::makeShadowMap(ShadowMap& map, int size, bool smooth) {
    glGenTextures(1, &map.texture);
    glBindTexture(GL_TEXTURE_2D, map.texture);
    // Sixteen bits resolve the light's depth range to well under the normal bias, in half the
    // memory of 24 (which the driver stores in 32) and half the bytes each texel read moves.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 nullptr);
    // A smooth map compares four texels per lookup and blends them; a hard one compares one.
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Beyond the map's edge the depth is "far", so nothing there is in shadow.
    const float border[4] = {1, 1, 1, 1};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &map.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
}

void SceneDrawer::drawShadows(RenderStats& stats) {
    const int size = shadowSize_;
    ShadowMap& map = shadowMaps_[shadowWrite_];
    if (!shadowsReady_ || !map.fbo) return;
    map.frame = shadowFrame_;
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
    glViewport(0, 0, size, size);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    depth_.use();
    glUniformMatrix4fv(depth_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(map.viewProjection));
    drawRuns(casters_, true, stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

} // namespace fw
