// The event bus against a plain loop, and one frame of the loop with idle components.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/core/ToviEvents.h"

namespace {

struct Target {
    int hits = 0;
    void Handle(const ToviSender&, const ToviEventArgs&) { ++hits; }
};

// The plain loop holds the same handlers, each a target and a function to call on it.
struct PlainHandler {
    Target* target;
    // A free function pointer with the target as its first argument, so a call costs one indirect
    // jump.
    void (*fn)(Target*, const ToviSender&, const ToviEventArgs&);
};
// Kept out of line so that the plain loop pays for a real call per handler.
[[gnu::noinline]] void callHandle(Target* t, const ToviSender& s, const ToviEventArgs& a) {
    t->Handle(s, a);
}

void BM_BusRaise(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    // Sized once: handlers are bound to the addresses of these elements, so the vector must not
    // grow afterwards.
    std::vector<Target> targets(n);
    ToviEvent ev;
    for (auto& t : targets)
        ev.add<&Target::Handle>(&t);
    const ToviSender sender(std::string("Coin"));
    for (auto _ : state) {
        ev.raise(sender);
        // Makes the compiler assume memory is read here, so the hit counts must really be stored
        // on every round.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(targets.data());
}
BENCHMARK(BM_BusRaise)->Arg(1)->Arg(10)->Arg(100);

void BM_PlainLoop(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Target> targets(n);
    std::vector<PlainHandler> handlers;
    for (auto& t : targets)
        handlers.push_back({&t, &callHandle});
    // Lets the array escape, so the compiler cannot assume which function the pointers hold and
    // call it directly.
    benchmark::DoNotOptimize(handlers.data());
    const ToviSender sender(std::string("Coin"));
    const ToviEventArgs args;
    for (auto _ : state) {
        for (const auto& h : handlers)
            h.fn(h.target, sender, args);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainLoop)->Arg(1)->Arg(10)->Arg(100);

class Idle : public fw::Component {
  public:
    // Empty on purpose: the time measured is then the frame loop's own, not the components' work.
    void frameTick() override {}
};

void BM_FrameWithIdleComponents(benchmark::State& state) {
    fw::Runtime rt;
    rt.log().setEcho(false);
    // One object per component, so an argument of 1000 gives 1000 objects with one Idle each.
    for (int i = 0; i < state.range(0); ++i)
        rt.createObject("o").addComponent<Idle>();
    for (auto _ : state)
        rt.runFrame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
