#pragma once
// Timed routines and delayed calls by name, resumed at step 4 of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/time/Routine.h"

namespace fw {

class Component;
class GameObject;
class Time;

class Scheduler {
  public:
    /// Runs the routine up to its first wait, then keeps it until it finishes.
    RoutineHandle start(Component& owner, Routine routine, const Time& time);
    void stop(RoutineHandle handle);
    void stopRoutinesOf(const Component& owner);
    std::size_t routineCount() const { return routines_.size(); }

    /// A call of owner's method `name` after `delay` scaled seconds; rate > 0 repeats.
    void invoke(Component& owner, std::string_view name, float delay, float rate, const Time& time);
    void cancel(const Component& owner, std::string_view name);
    void cancelAll(const Component& owner);
    bool isInvoking(const Component& owner, std::string_view name) const;

    /// Resumes due routines and runs due calls (those that became due before this call).
    void runDue(const Time& time);
    /// Forgets everything of a destroyed component.
    void forget(const Component& owner);

  private:
    struct RoutineEntry {
        RoutineHandle id;
        const Component* owner;
        std::weak_ptr<Component> alive;
        Routine routine;
        std::uint64_t waitFrame = 0;
    };
    struct CallEntry {
        std::uint64_t id;
        const Component* owner;
        std::weak_ptr<Component> alive;
        std::string name;
        double due;
        float rate;
        std::uint64_t frame; // frame it was (re)scheduled in
    };
    void schedule(RoutineEntry& e, const Time& time);
    bool resume(RoutineHandle id, const Time& time); // false when finished or gone
    RoutineEntry* findRoutine(RoutineHandle id);

    std::vector<RoutineEntry> routines_;
    std::vector<CallEntry> calls_;
    std::uint64_t nextId_ = 1;
};

} // namespace fw
