#pragma once
// Timed routines: coroutines owned by a component that wait between their steps.
//
//   Routine Countdown() {
//       co_await WaitSeconds{5};      // scaled game time
//       hideCard();
//   }
//   startRoutine(Countdown());
//
// A routine runs at once up to its first wait; the runtime resumes it when the wait is over.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace fw {

struct WaitSeconds {
    float seconds;
}; // seconds of scaled game time (0: next frame)
struct WaitRealSeconds {
    float seconds;
};                   // seconds of unscaled time
struct NextFrame {}; // until the next frame
struct WaitUntil {
    std::function<bool()> done;
}; // until done() returns true (checked each frame)

using RoutineHandle = std::uint64_t;

class Routine {
  public:
    enum class WaitKind { None, Seconds, RealSeconds, Frame, Until };

    struct promise_type {
        WaitKind kind = WaitKind::None;
        double amount = 0; // seconds asked for, until the runtime schedules it
        bool scheduled = false;
        double deadline = 0;
        std::function<bool()> until;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitSeconds w) { return wait(WaitKind::Seconds, w.seconds); }
        std::suspend_always await_transform(WaitRealSeconds w) {
            return wait(WaitKind::RealSeconds, w.seconds);
        }
        std::suspend_always await_transform(NextFrame) { return wait(WaitKind::Frame, 0); }
        std::suspend_always await_transform(WaitUntil w) {
            until = std::move(w.done);
            return wait(WaitKind::Until, 0);
        }

      private:
        std::suspend_always wait(WaitKind k, double a) {
            kind = k;
            amount = a;
            scheduled = false;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    promise_type& promise() const { return handle_.promise(); }
    Handle handle() const { return handle_; }

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

} // namespace fw
