// From the home scene to the ride: the time between the control-mode press and the first frame
// of the ride, frame by frame, so that what the loading screen adds on purpose (frames that only
// advance the bar) stands apart from the load itself (reading the ride scene, building it).
// Headless, no pictures: on a 60 Hz screen every frame also waits for the display, so the paced
// frames cost a sixtieth of a second each there.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "HeadlessRuntime.h"
#include "engine/program/Platform.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiModule.h"
#include "game/GameSetup.h"
#include "game/core/PrefKeys.h"

namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<fw::Runtime> homeScene() {
    auto rt = headlessRuntime();
    fw::installPlatform(*rt, fw::PlatformOptions{true, false});
    rt->scenes().setBuildList(rt->assets().readBuildList());
    rt->scenes().switchNow("MainMenu");
    return rt;
}

/// Presses and releases a button, then lets the menus settle for a second.
void press(fw::Runtime& rt, const char* name) {
    rt.onInputRead = [name](fw::Runtime& r) { fw::pressUiElement(r, name); };
    rt.runFrame(1.0f / 60);
    rt.onInputRead = [name](fw::Runtime& r) { fw::releaseUiElement(r, name); };
    rt.runFrame(1.0f / 60);
    rt.onInputRead = nullptr;
    for (int i = 0; i < 60; ++i)
        rt.runFrame(1.0f / 60);
}

void BM_ControlModePressToFirstRideFrame(benchmark::State& state) {
    double total = 0, pressFrame = 0, paced = 0, activation = 0, firstRide = 0;
    int frames = 0, pacedFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = homeScene();
        for (const char* b : {"Play", "Select", "Level2"})
            press(*rt, b);
        std::vector<double> times;
        state.ResumeTiming();
        const auto start = Clock::now();
        rt->onInputRead = [](fw::Runtime& r) { fw::pressUiElement(r, "TouchMode"); };
        auto last = start;
        // Every frame until the ride has run one frame of its own.
        bool riding = false;
        while (!riding && times.size() < 600) {
            riding = rt->scenes().activeSceneName() == "GamePlay";
            rt->runFrame(1.0f / 60);
            rt->onInputRead = nullptr;
            const auto now = Clock::now();
            times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        }
        total += std::chrono::duration<double, std::milli>(last - start).count();
        state.PauseTiming();
        // times: the press frame (the loading screen comes up, the ride scene's file is read),
        // the frames that only advance the bar, the frame that builds the ride, the first ride frame.
        const std::size_t n = times.size();
        pressFrame += times.front();
        for (std::size_t i = 1; i + 2 < n; ++i)
            paced += times[i];
        activation += times[n - 2];
        firstRide += times[n - 1];
        frames = static_cast<int>(n);
        pacedFrames = static_cast<int>(n) - 3;
        rt.reset();
        state.ResumeTiming();
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["total_ms"] = total / runs;
    state.counters["press_frame_ms"] = pressFrame / runs;
    state.counters["paced_frames"] = pacedFrames;
    state.counters["paced_ms"] = paced / runs;
    state.counters["build_ride_ms"] = activation / runs;
    state.counters["first_ride_frame_ms"] = firstRide / runs;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_ControlModePressToFirstRideFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
