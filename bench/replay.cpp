// What keeping a ride costs: the file of a 10-minute ride in a window (uneven frame times kept to
// a tenth of a millisecond, a press every two seconds, the rider moving at full speed over bumps),
// its size as the "bytes" counter, and the time to pack and to read it.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/app/Random.h"
#include "engine/replay/Replay.h"

namespace {

fw::Replay tenMinuteWindowRide() {
    fw::Random random(7);
    fw::Replay r;
    r.seed = 1;
    r.scene = "GamePlay";
    r.width = 1280;
    r.height = 720;
    double t = 0, physics = 0;
    float x = 0;
    while (t < 600) {
        // A window's frame: mostly a 60 Hz vsync, now and then a slow one.
        float dt = 1.0f / 60 + random.range(-0.0015f, 0.0015f);
        if (random.range(0, 100) == 0) dt *= 2;
        dt = std::round(dt / 1e-4f) * 1e-4f;
        fw::Replay::Frame f{dt, {}};
        if (std::fmod(t, 2.0) < dt) {
            f.events.push_back(fw::InputEvent{
                .kind = fw::InputEvent::Kind::MousePress, .code = 0, .taps = 1, .position = {640, 300}});
            f.events.push_back(fw::InputEvent{.kind = fw::InputEvent::Kind::KeyPress, .code = 28});
        }
        r.frames.push_back(std::move(f));
        t += dt;
        for (physics += dt; physics >= 0.02; physics -= 0.02) {
            x += 0.3f;
            const float bump = std::sin(x * 0.37f) * 0.6f + std::sin(x * 1.3f) * 0.2f;
            r.poses.push_back({{x, bump, 0}, glm::angleAxis(std::cos(x * 0.37f) * 0.3f, fw::Vec3(0, 0, 1))});
        }
    }
    r.distance = x / 10;
    r.rival = r.poses; // the best ride as long as this one
    return r;
}

void BM_PackTenMinuteWindowRide(benchmark::State& state) {
    const fw::Replay ride = tenMinuteWindowRide();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string file = fw::encodeReplay(ride);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["frames"] = static_cast<double>(ride.frames.size());
}
BENCHMARK(BM_PackTenMinuteWindowRide)->Unit(benchmark::kMillisecond);

void BM_ReadTenMinuteWindowRide(benchmark::State& state) {
    const std::string file = fw::encodeReplay(tenMinuteWindowRide());
    for (auto _ : state)
        benchmark::DoNotOptimize(fw::decodeReplay(file, "ride.fwr").frames.size());
}
BENCHMARK(BM_ReadTenMinuteWindowRide)->Unit(benchmark::kMillisecond);

} // namespace
