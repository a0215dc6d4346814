#pragma once
// The sun: light from one direction (its object's forward), with ambient light from the sky
// and the ground, and a shadow.
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace fw {

class Runtime;

class DirectionalLight : public Component {
  public:
    Color color{1, 0.96f, 0.88f, 1};
    float intensity = 1;
    Color ambientSky{0.55f, 0.62f, 0.72f, 1};   // ambient light on faces looking up
    Color ambientGround{0.36f, 0.33f, 0.3f, 1}; // ... and on faces looking down
    bool shadows = true;
    float shadowStrength = 0.75f; // 0: no darkening, 1: only ambient
    float shadowDistance = 60;    // metres in front of the camera

    void describe(FieldVisitor& f) override;

    /// The direction the light travels, in the world (unit length).
    Vec3 direction() const;
    /// The first running light, or nullptr.
    static DirectionalLight* main(Runtime& rt);
};

} // namespace fw
