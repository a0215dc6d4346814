#pragma once
// One menu group of MenusTweenHolder: a name and the tweeners that show or hide that menu.
#include <string>
#include <vector>

#include "engine/scene/Handles.h"
#include "game/uikit/ToviTweener.h"

namespace fw {
class FieldVisitor;
}

struct MenuTween {
    std::string MenuName;
    std::vector<fw::ComponentRef<ToviTweener>> tweens;

    /// Reverses and restarts every tweener of the group, in order.
    void PlayTween();
    void describe(fw::FieldVisitor& f);
};
