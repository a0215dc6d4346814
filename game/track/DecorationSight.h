#pragma once
// Whether a decoration's own turn or pulse can be seen. In a run that draws no frame (headless,
// no screenshot, no benchmark) nobody sees how a spinner stands; what it moves beyond its own
// picture (the objects hanging from it off its origin, its collider) still counts, and the report
// holds positions, which a turn or a pulse of the object itself leaves alone. A sphere about the
// object's origin (a coin's) is the same sphere however it is turned, and a picture hung at the
// origin (a coin's disc, a windmill's blades) stays where it is: only the way it faces changes.
// Ticking every such spinner and sway was most of a long headless ride's decoration cost.
#include <cstdint>

#include "engine/scene/GameObject.h"

class DecorationSight {
  public:
    enum class Motion { Turn, Pulse };
    /// Looks once, before the decoration's first tick, at what draws and at what the object holds.
    void look(const fw::Component& decoration, Motion motion);
    /// Whether the pose must be kept up this tick. Asked by every decoration every frame, and
    /// mostly answered by the first two tests.
    bool seen(const fw::Component& decoration) const {
        if (drawn_) return true;
        const fw::Transform& t = decoration.transform();
        return t.childCount() != 0 && carriesChildren(decoration, t);
    }

  private:
    /// Whether a turn or pulse of t moves one of its children.
    bool carriesChildren(const fw::Component& decoration, const fw::Transform& t) const;

    bool drawn_ = true; // frames are drawn, or the object collides
    // Whether every child is a picture alone (no components but mesh renderers, no children of
    // its own), as found when the scene last changed shape; a child may be hung on later.
    mutable std::uint64_t shapeSeen_ = ~0ull;
    mutable bool picturesOnly_ = false;
};
