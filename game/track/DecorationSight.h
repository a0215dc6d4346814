#pragma once
// Whether a decoration's own turn or pulse can be seen. In a run that draws no frame (headless,
// no screenshot, no benchmark) nobody sees how a spinner stands; what it moves beyond its own
// picture (the objects hanging from it, its collider) still counts, and the report holds
// positions, which a turn or a pulse of the object itself leaves alone. A sphere about the
// object's origin (a coin's) is the same sphere however it is turned. Ticking every such spinner
// and sway was most of a long headless ride's decoration cost.
namespace fw {
class Component;
}

class DecorationSight {
  public:
    enum class Motion { Turn, Pulse };
    /// Looks once, before the decoration's first tick, at what draws and at what the object holds.
    void look(const fw::Component& decoration, Motion motion);
    /// Whether the pose must be kept up this tick.
    bool seen(const fw::Component& decoration) const;

  private:
    bool drawn_ = true; // frames are drawn, or the object collides
};
