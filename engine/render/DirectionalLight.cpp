/*
 * Publishes the light's settings as named fields, works out its unit direction from its object's
 * transform, and finds the light to use at runtime.
 */
#include "engine/render/DirectionalLight.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace fw {

void DirectionalLight::describe(FieldVisitor& f) {
    Component::describe(f);
    f.field("color", color);
    f.field("intensity", intensity);
    f.field("ambientSky", ambientSky);
    f.field("ambientGround", ambientGround);
    f.field("shadows", shadows);
    f.field("shadowStrength", shadowStrength);
    f.field("shadowDistance", shadowDistance);
}

Vec3 DirectionalLight::direction() const {
    const Vec3 d = transform().forward();
    const float len = glm::length(d);
    // A near-zero forward cannot be normalised without blowing up, so the light then points
    // straight down.
    return len > 1e-6f ? d / len : Vec3(0, -1, 0);
}

DirectionalLight* DirectionalLight::main(Runtime& rt) {
    return rt.findObjectOfType<DirectionalLight>();
}

} // namespace fw
