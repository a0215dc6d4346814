// One frame of the game, top to bottom. The order is the contract every component relies on.
#include <algorithm>

#include "engine/scene/Runtime.h"

namespace fw {

void Runtime::runFrame(float unscaledDelta) {
    time_.beginFrame(unscaledDelta);

    // 1. Input: clear last frame's edges, then let the program feed events and scripts.
    input_.beginFrame(time_.unscaledTime());
    if (onInputRead) onInputRead(*this);
    for (auto& s : systems_)
        s->afterInput(*this);

    // 2. Physics ticks in fixed steps of scaled time; none while the time scale is 0.
    physicsPhase();

    // 3. Frame ticks, in activation order.
    startPending();
    const std::size_t frameCount = frameTicked_.size();
    for (std::size_t i = 0; i < frameCount; ++i)
        if (Component* c = frameTicked_[i]; c && c->started()) c->frameTick();

    // 4. Timed routines and delayed calls that are due.
    scheduler_.runDue(time_);

    // 5. Late ticks.
    const std::size_t lateCount = lateTicked_.size();
    for (std::size_t i = 0; i < lateCount; ++i)
        if (Component* c = lateTicked_[i]; c && c->started()) c->lateTick();

    // 6. Destruction asked for this frame, then a pending scene switch.
    destroyPending();
    scenes_.endOfFrame();

    // 7. Render and present.
    if (drawing_)
        for (auto& s : systems_)
            s->render(*this);

    if (runningDirty_) {
        std::erase(physicsTicked_, nullptr);
        std::erase(frameTicked_, nullptr);
        std::erase(lateTicked_, nullptr);
        runningDirty_ = false;
    }
    std::erase(pendingStart_, nullptr);
}

void Runtime::drawOnly() {
    for (auto& s : systems_)
        s->render(*this);
}

void Runtime::runFor(double seconds) {
    const double end = time_.unscaledTime() + seconds - 1e-9;
    while (time_.unscaledTime() < end && !quitRequested())
        runFrame(1.0f / 60.0f);
}

void Runtime::startPending() {
    // onStart may activate further components; they start in the same pass.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c || c->started() || !c->isRunning()) continue;
        c->markStarted();
        c->onStart();
    }
    std::erase_if(pendingStart_, [](Component* c) { return !c || c->started(); });
}

void Runtime::physicsPhase() {
    if (time_.timeScale() <= 0) return;
    physicsAccumulator_ += time_.deltaTime();
    while (physicsAccumulator_ >= Time::kFixedStep - 1e-7) {
        physicsAccumulator_ -= Time::kFixedStep;
        time_.setInPhysics(true);
        startPending();
        const std::size_t n = physicsTicked_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (Component* c = physicsTicked_[i]; c && c->started()) c->physicsTick();
        for (auto& s : systems_)
            s->physicsStep(*this, Time::kFixedStep);
        time_.setInPhysics(false);
    }
}

void Runtime::destroyPending() {
    for (auto& d : delayedDestroys_)
        if (time_.time() >= d.due)
            if (auto o = d.target.lock()) {
                toDestroy_.push_back(o);
                d.target.reset();
            }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return d.target.expired(); });

    auto comps = std::move(componentsToDestroy_);
    componentsToDestroy_.clear();
    for (auto& w : comps)
        if (auto c = w.lock()) c->gameObject().removeComponent(*c);

    // Destroying may ask for more destruction (onDestroy handlers); loop until settled.
    while (!toDestroy_.empty()) {
        auto batch = std::move(toDestroy_);
        toDestroy_.clear();
        for (auto& w : batch)
            if (auto o = w.lock()) destroyNow(*o);
    }
}

} // namespace fw
