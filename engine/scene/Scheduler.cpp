/*
 * Keeps coroutines and named method calls that belong to components, and continues them once their
 * wait is over. A routine runs in start up to its first wait; after that runDue gathers the ready
 * entries, runs them by id and sweeps out the dead ones. Stopping or cancelling only clears an
 * entry's owner, so a running routine or call may do it without disturbing the vectors. Owners are
 * compared by address, while a weak pointer tells whether the component still exists.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/scene/Component.h"
#include "engine/time/Time.h"

namespace fw {

// A promise already marked scheduled keeps its deadline and start frame, so the wait is not
// lengthened. An amount of 2 set at time 10 gives a deadline of 12.
void Scheduler::schedule(RoutineEntry& e, const Time& time) {
    auto& p = e.routine.promise();
    if (p.scheduled) return;
    p.scheduled = true;
    e.waitFrame = time.frameCount();
    if (p.kind == Routine::WaitKind::Seconds) p.deadline = time.time() + p.amount;
    if (p.kind == Routine::WaitKind::RealSeconds) p.deadline = time.unscaledTime() + p.amount;
}

Scheduler::RoutineEntry* Scheduler::findRoutine(RoutineHandle id) {
    for (auto& e : routines_)
        if (e.id == id) return &e;
    return nullptr;
}

bool Scheduler::resume(RoutineHandle id, const Time& time) {
    // The routine may start or stop routines while it runs, so entries are looked up again
    // afterwards; the coroutine frame itself never moves.
    RoutineEntry* e = findRoutine(id);
    if (!e || e->routine.done()) return false;
    Routine::Handle h = e->routine.handle();
    h.resume();
    if (h.promise().error) {
        std::exception_ptr err = h.promise().error;
        h.promise().error = nullptr;
        // Without an owner the failed routine is never resumed again and a later sweep removes it;
        // this has to happen before the rethrow leaves the function.
        if ((e = findRoutine(id))) e->owner = nullptr;
        std::rethrow_exception(err);
    }
    e = findRoutine(id);
    if (!e || h.done() || !e->owner) return false;
    schedule(*e, time);
    return true;
}

RoutineHandle Scheduler::start(Component& owner, Routine routine, const Time& time) {
    if (!routine.valid()) return 0;
    RoutineHandle id = nextId_++;
    routines_.push_back(RoutineEntry{id, &owner, owner.weak_from_this(), std::move(routine)});
    resume(id, time);
    return id;
}

void Scheduler::stop(RoutineHandle handle) {
    for (auto& e : routines_)
        if (e.id == handle) e.owner = nullptr; // removed at the next pass, never resumed
}

void Scheduler::stopRoutinesOf(const Component& owner) {
    for (auto& e : routines_)
        if (e.owner == &owner) e.owner = nullptr;
}

void Scheduler::invoke(Component& owner, std::string_view name, float delay, float rate, const Time& time) {
    // A negative delay counts as 0, and the recorded frame still holds the call back until a later
    // frame.
    calls_.push_back(CallEntry{nextId_++, &owner, owner.weak_from_this(), std::string(name),
                               time.time() + std::max(0.0f, delay), rate, time.frameCount()});
}

void Scheduler::cancel(const Component& owner, std::string_view name) {
    for (auto& c : calls_)
        if (c.owner == &owner && c.name == name) c.owner = nullptr;
}

void Scheduler::cancelAll(const Component& owner) {
    for (auto& c : calls_)
        if (c.owner == &owner) c.owner = nullptr;
}

bool Scheduler::isInvoking(const Component& owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const CallEntry& c) { return c.owner == &owner && c.name == name; });
}

void Scheduler::forget(const Component& owner) {
    stopRoutinesOf(owner);
    cancelAll(owner);
}

void Scheduler::runDue(const Time& time) {
    const std::uint64_t frame = time.frameCount();

    // Routines: only those that waited since an earlier frame, so a wait never ends in the
    // frame it began.
    std::vector<RoutineHandle> due;
    for (auto& e : routines_) {
        if (!e.owner || e.alive.expired() || e.routine.done() || e.waitFrame >= frame) continue;
        auto& p = e.routine.promise();
        bool ready = false;
        switch (p.kind) {
        case Routine::WaitKind::None:
        case Routine::WaitKind::Frame:
            ready = true;
            break;
        case Routine::WaitKind::Seconds:
            ready = time.time() >= p.deadline;
            break;
        case Routine::WaitKind::RealSeconds:
            ready = time.unscaledTime() >= p.deadline;
            break;
        case Routine::WaitKind::Until:
            ready = !p.until || p.until();
            break;
        }
        if (ready) due.push_back(e.id);
    }
    // Ids were gathered first because a resumed routine may grow routines_ and move its entries.
    // An earlier one may also have stopped this one or destroyed its owner, hence the second look.
    for (RoutineHandle id : due) {
        RoutineEntry* e = findRoutine(id);
        if (e && e->owner && !e->alive.expired()) resume(id, time);
    }
    std::erase_if(routines_,
                  [](const RoutineEntry& e) { return !e.owner || e.alive.expired() || e.routine.done(); });

    // Delayed calls, in the order they fall due.
    std::vector<std::uint64_t> dueCalls;
    for (const auto& c : calls_)
        if (c.owner && !c.alive.expired() && c.frame < frame && time.time() >= c.due)
            dueCalls.push_back(c.id);
    // Equal due times keep their order in calls_, which is the order they were invoked in.
    std::stable_sort(dueCalls.begin(), dueCalls.end(), [&](std::uint64_t a, std::uint64_t b) {
        auto da =
            std::find_if(calls_.begin(), calls_.end(), [&](const CallEntry& c) { return c.id == a; })->due;
        auto db =
            std::find_if(calls_.begin(), calls_.end(), [&](const CallEntry& c) { return c.id == b; })->due;
        return da < db;
    });
    for (std::uint64_t id : dueCalls) {
        auto it = std::find_if(calls_.begin(), calls_.end(), [&](const CallEntry& c) { return c.id == id; });
        if (it == calls_.end() || !it->owner) continue;
        // The locked pointer keeps the component alive until its method has returned.
        auto target = it->alive.lock();
        if (!target) continue;
        std::string name = it->name;
        // The entry is updated and its name copied before the call, since the method may invoke
        // again and move calls_. Adding the rate to the due time, not to the present, keeps the
        // beat: due 2.0 with rate 0.5, run at 2.1, is next due at 2.5. A call that has fallen
        // behind catches up by one run per frame.
        if (it->rate > 0) {
            it->due += it->rate;
            it->frame = frame;
        } else {
            it->owner = nullptr;
        }
        target->callMethod(name);
    }
    std::erase_if(calls_, [](const CallEntry& c) { return !c.owner || c.alive.expired(); });
}

} // namespace fw
