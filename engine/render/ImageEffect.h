#pragma once
// The base of the screen-space image effects that sit on the camera's object. An effect works
// while it runs (enabled, on an active object with the main camera); switching its enabled
// flag switches it on and off.
#include "engine/scene/Component.h"

namespace fw {

class ImageEffect : public Component {
public:
    /// Running and on the main camera's object.
    bool active() const { return isRunning(); }
};

} // namespace fw
