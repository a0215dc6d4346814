#pragma once
// A turn given in Euler degrees, made into a quaternion once for as long as it stays the same. A
// spinner turns by the same angles every frame (headless frames all last 1/60 s), and the sines
// and cosines of that conversion were much of what the track's decorations cost a ride.
#include "engine/math/Math.h"
#include "engine/scene/Transform.h"

class EulerTurn {
  public:
    /// Turns t as t.rotate(eulerDegrees, space) does, to the bit.
    void apply(fw::Transform& t, const fw::Vec3& eulerDegrees, fw::Space space) {
        if (eulerDegrees == fw::Vec3(0, 0, 0)) return; // a paused spinner turns nothing
        if (eulerDegrees != degrees_) {
            degrees_ = eulerDegrees;
            turn_ = fw::quatFromEuler(eulerDegrees);
        }
        t.rotate(turn_, space);
    }

  private:
    fw::Vec3 degrees_{0, 0, 0};
    fw::Quat turn_{1, 0, 0, 0};
};
