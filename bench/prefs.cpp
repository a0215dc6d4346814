// The preference store on a real file: the play timer writes seven keys every frame, and the
// whole set should take well under 100 µs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Log.h"
#include "engine/prefs/SqlitePreferences.h"

namespace {

// A store in a fresh temporary folder, holding keys like a player's, removed afterwards.
struct FileStore {
    FileStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "freewheel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        log.setEcho(false);
        store = fw::SqlitePreferences::open((dir / "prefs.db").string(), log);
        if (!dynamic_cast<fw::SqlitePreferences*>(store.get())) std::abort();
        store->setInt("TotalCurrency", 1200);
        store->setInt("BestDistance", 845);
        store->setInt("PlayerIndex", 2);
        store->setFloat("x", 3.73f);
        store->setString("PlayerIdCard", "110101199003077777");
        store->setString("LastDateTime", "2024/3/5");
        for (int i = 0; i < 8; ++i)
            store->setInt("Level_" + std::to_string(i), 3);
    }
    ~FileStore() {
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::filesystem::path dir;
    fw::Log log;
    std::unique_ptr<fw::Preferences> store;
};

// The play timer's keys, written as it does every frame. allChange: every value differs from
// the stored one (the worst case); otherwise only "times" and, once a second, "second" change,
// as in play.
void PlayTimerFrameWrites(benchmark::State& state) {
    const bool allChange = state.range(0) != 0;
    FileStore f;
    fw::Preferences& p = *f.store;
    float times = 0;
    int frame = 0;
    std::vector<double> frameMicros;
    frameMicros.reserve(1 << 20);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ++frame;
        times += 1.0f / 60;
        const int step = allChange ? frame : 0;
        p.setFloat("times", times);
        p.setInt("year", 2024 + step);
        p.setInt("month", 3 + step);
        p.setInt("day", 5 + step);
        p.setInt("hour", 10 + step);
        p.setInt("minute", 42 + step);
        p.setInt("second", allChange ? frame : frame / 60 % 60);
        frameMicros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // A checkpoint makes the odd frame slow; the mean alone would hide it.
    std::sort(frameMicros.begin(), frameMicros.end());
    auto quantile = [&](double q) {
        return frameMicros[static_cast<std::size_t>(q * static_cast<double>(frameMicros.size() - 1))];
    };
    state.counters["p99_us"] = quantile(0.99);
    state.counters["p999_us"] = quantile(0.999);
    state.counters["max_us"] = frameMicros.back();
    state.SetItemsProcessed(state.iterations() * 7);
    if (!f.log.lines().empty()) state.SkipWithError(f.log.lines().front().c_str());
}
BENCHMARK(PlayTimerFrameWrites)
    ->ArgName("allChange")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0);

void GetInt(benchmark::State& state) {
    FileStore f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.store->getInt("TotalCurrency"));
}
BENCHMARK(GetInt)->Unit(benchmark::kNanosecond);

} // namespace
