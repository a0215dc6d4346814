/*
 * Passes a named trigger on, first to the listeners in the order they were added, then as a
 * message to the object; describe makes setting and resetting callable by name.
 */
#include "engine/render/Animator.h"

#include "engine/scene/GameObject.h"

namespace fw {

void Animator::describe(FieldVisitor& f) {
    Component::describe(f);
    f.field("speed", speed);
    f.method("SetTrigger", [this](std::string_view name) { setTrigger(name); });
    f.method("ResetTrigger", [this](std::string_view name) { resetTrigger(name); });
}

void Animator::setTrigger(std::string_view name) {
    last_ = std::string(name);
    if (!isRunning()) return;
    ++count_;
    // Listeners may add listeners; a copy keeps the loop safe.
    auto listeners = listeners_;
    for (auto& l : listeners)
        l(name);
    gameObject().sendMessage("OnAnimatorTrigger", name);
}

void Animator::resetTrigger(std::string_view name) {
    // A newer trigger of another name is kept.
    if (last_ == name) last_.clear();
}

void Animator::onTrigger(std::function<void(std::string_view)> listener) {
    // An empty function is dropped, since calling it in setTrigger would throw.
    if (listener) listeners_.push_back(std::move(listener));
}

} // namespace fw
