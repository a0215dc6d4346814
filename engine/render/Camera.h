#pragma once
// A camera: the view the renderer draws, its sky, fog and picture flags.
//
// The main camera is the first running Camera on an object tagged "MainCamera", or else the
// first running Camera of all. It looks along its object's +z (forward); the picture's +x is
// the object's right and +y its up, matching the left-handed world.
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace fw {

class Runtime;

enum class ClearMode { Sky, SolidColor };

class Camera : public Component {
  public:
    float fieldOfView = 60; // vertical, degrees
    float minAspect = 0;    // on narrower screens the view keeps this aspect's width (0: off)
    float nearClip = 0.3f;
    float farClip = 1000;
    bool allowHDR = true; // bright values survive until tone mapping
    ClearMode clearMode = ClearMode::Sky;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1}; // SolidColor
    Color skyTopColor{0.32f, 0.56f, 0.86f, 1};
    Color skyHorizonColor{0.78f, 0.87f, 0.95f, 1};
    Color groundColor{0.62f, 0.66f, 0.62f, 1}; // the sky below the horizon
    bool fog = true;
    Color fogColor{0.78f, 0.87f, 0.95f, 1};
    float fogStart = 40;
    float fogEnd = 180;

    void describe(FieldVisitor& f) override;

    /// The main camera of the runtime (see above), or nullptr.
    static Camera* main(Runtime& rt);

    Mat4 viewMatrix() const;                   // world to camera space
    Mat4 projectionMatrix(float aspect) const; // camera to clip space
    /// A world point in screen pixels (origin bottom left) and its depth along the view.
    Vec3 worldToScreenPoint(const Vec3& world, int width, int height) const;
    /// The world ray through a screen pixel: origin on the near plane and unit direction.
    void screenPointToRay(const Vec2& pixel, int width, int height, Vec3& origin, Vec3& direction) const;
};

} // namespace fw
