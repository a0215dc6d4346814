#include "game/core/RideResumer.h"

#include "engine/scene/Runtime.h"

RideResumer* RideResumer::of(fw::Runtime& rt) {
    // Asked once per press that rides on: a walk over the running components is cheap enough.
    for (fw::Component* c : rt.findObjectsOfType<fw::Component>())
        if (auto* rider = dynamic_cast<RideResumer*>(c)) return rider;
    return nullptr;
}
