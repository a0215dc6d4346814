#pragma once
// A platform subsystem (physics, rendering, UI, audio) hooked into the frame loop.

#include <string>

namespace fw {

class Runtime;

class System {
  public:
    virtual ~System() = default;
    /// After the components' physics ticks of each fixed step: step and deliver contacts.
    virtual void physicsStep(Runtime& rt, float step) {}
    /// After input is read, before the physics steps (UI pointer routing, for example).
    virtual void afterInput(Runtime& rt) {}
    /// Step 7 of the frame: draw and present (skipped when nothing asks for pictures).
    virtual void render(Runtime& rt) {}
    /// During a scene switch, once the old scene's objects are gone and before the new ones are made.
    virtual void sceneLoading(Runtime& rt, const std::string& name) {}
    /// After a scene switch completed (old objects gone, new ones active).
    virtual void sceneSwitched(Runtime& rt) {}
};

} // namespace fw
