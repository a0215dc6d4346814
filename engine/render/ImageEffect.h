#pragma once
// The base of the screen-space image effects. An effect works while it runs (enabled, on an
// active object) on the main camera's object; switching its enabled flag switches it on and
// off. Lists of effects (a quality switch, say) can hold them as ComponentRef<ImageEffect>.
#include "engine/scene/Component.h"

namespace fw {

class ImageEffect : public Component {};

} // namespace fw
