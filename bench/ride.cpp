// A headless ride without pictures: the gameplay scene from the shipped assets, ridden for 90
// seconds by the scripted player of assets/scripts/ride90.txt. The figure that matters is
// simulated seconds per wall-clock second ("sim_per_wall"); the aim is 1000 or more on one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "HeadlessRuntime.h"
#include "engine/audio/AudioModule.h"
#include "engine/input/InputScript.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/program/Platform.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/Runtime.h"
#include "game/GameSetup.h"
#include "game/core/GameState.h"

namespace {

constexpr double kRideSeconds = 90;

enum class Systems { Platform, WithoutUi };

std::unique_ptr<fw::Runtime> startRide(const std::vector<fw::ScriptEvent>& script,
                                       fw::InputScriptPlayer& player, Systems systems = Systems::Platform) {
    auto rt = headlessRuntime();
    if (systems == Systems::Platform) {
        fw::installPlatform(*rt, fw::PlatformOptions{true, false});
    } else {
        // The same minus the UI system, whose per-frame layout walks every object in the scene.
        fw::installPhysics(*rt);
        fw::installRenderer(*rt, fw::RenderOptions{});
        fw::installAudio(*rt);
    }
    player = fw::InputScriptPlayer(script);
    rt->onInputRead = [&player](fw::Runtime& r) { player.update(r.time().unscaledTime(), r.input()); };
    rt->scenes().setBuildList(rt->assets().readBuildList());
    rt->scenes().switchNow("GamePlay");
    return rt;
}

void BM_HeadlessRide(benchmark::State& state, Systems systems) {
    const auto script = fw::loadInputScript(std::string(FREEWHEEL_ASSETS) + "/scripts/ride90.txt");
    double simulated = 0, wall = 0;
    float distance = 0;
    int coins = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fw::InputScriptPlayer player;
        auto rt = startRide(script, player, systems);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        rt->runFor(kRideSeconds);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simulated += rt->time().unscaledTime();
        distance = GameState::of(*rt).distance;
        coins = GameState::of(*rt).coinCount;
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
    state.counters["sim_per_wall"] = simulated / wall;
    state.counters["distance"] = distance;
    state.counters["coins"] = coins;
}
BENCHMARK_CAPTURE(BM_HeadlessRide, platform, Systems::Platform)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_HeadlessRide, without_ui, Systems::WithoutUi)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Loading the scene: the rider, the HUD and the first track pieces.
void BM_LoadGamePlay(benchmark::State& state) {
    const std::vector<fw::ScriptEvent> none;
    for (auto _ : state) {
        fw::InputScriptPlayer player;
        auto rt = startRide(none, player);
        benchmark::DoNotOptimize(rt.get());
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadGamePlay)->Unit(benchmark::kMillisecond);

} // namespace
