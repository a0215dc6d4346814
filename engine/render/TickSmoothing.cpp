#include "engine/render/TickSmoothing.h"

#include <algorithm>

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"

namespace fw {

void TickSmoothing::onActivate() {
    rest_ = transform().localPosition();
    haveSeen_ = false;
    steps_ = 0;
}

void TickSmoothing::physicsTick() {
    transform().setLocalPosition(rest_);
    ++steps_;
}

void TickSmoothing::lateTick() {
    transform().setLocalPosition(rest_);
    Transform* parent = transform().parent();
    if (!parent) return;
    const Vec3 now = parent->position();
    if (!haveSeen_) {
        before_ = seen_ = now;
        haveSeen_ = true;
    }
    // Where the parent stood one step ago: what this frame's steps moved it, shared evenly (the
    // order of the ticks within a step does not matter). Moves between ticks carry along.
    if (steps_ > 0)
        before_ = now - (now - seen_) / static_cast<float>(steps_);
    else
        before_ += now - seen_;
    steps_ = 0;
    seen_ = now;
    const float alpha = std::clamp(static_cast<float>(runtime().physicsLag() / Time::kFixedStep), 0.0f, 1.0f);
    // Drawn one step behind, at the share of the step that has passed: even on every frame.
    const Vec3 drawn = before_ + (now - before_) * alpha;
    transform().setPosition(transform().position() + (drawn - now));
}

void TickSmoothing::describe(FieldVisitor& f) {
    Component::describe(f);
}

} // namespace fw
