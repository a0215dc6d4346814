// Frame times while the play-record service hangs: a returning minor's record read waits 10 s
// for its answer, and the frame loop (60 frames a second, real time, the game's preference file)
// must not notice. Reports the longest frame and the 99th percentile; the goal is under 50 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/app/Device.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/SqlitePreferences.h"
#include "engine/program/Platform.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/Runtime.h"
#include "game/GameSetup.h"
#include "game/compliance/TimerManager.h"
#include "game/host/HostComponents.h"

namespace {

namespace fs = std::filesystem;

/// freewheel-services beside this program, on a free port, with a fault.
struct Services {
    // Forks the service with its standard output on a pipe, then blocks until it prints the line
    // naming its port, so port is valid once construction returns. Port 0 in the arguments leaves
    // the choice of a free port to the system.
    explicit Services(const fs::path& db, const std::string& fault) {
        // The link names the running executable, so the service is found whatever the working
        // directory is.
        const fs::path binary = fs::read_symlink("/proc/self/exe").parent_path() / "freewheel-services";
        int out[2];
        if (pipe(out) != 0) std::abort();
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            execl(binary.c_str(), binary.c_str(), "--port", "0", "--db", db.c_str(), "--fault", fault.c_str(),
                  nullptr);
            // Reached only when execl fails. _exit skips the exit handlers and stdio buffers
            // copied from the parent, which exit would run and flush a second time.
            _exit(127);
        }
        // The parent gives up its write end: if the child dies before printing, fgets then sees
        // end of file and the program aborts instead of waiting forever.
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        char line[256] = {};
        if (!fgets(line, sizeof line, f) || std::sscanf(line, "listening on http://127.0.0.1:%d", &port) != 1)
            std::abort();
        fclose(f);
    }
    ~Services() {
        // Waiting after the signal reaps the child, and its database is no longer in use when the
        // folder is removed.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    pid_t pid = -1;
    int port = 0;
};

void BM_FramesWhileTheRecordServiceHangs(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "freewheel-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so the pattern must be a mutable string.
    if (!mkdtemp(pattern.data())) std::abort();
    const fs::path dir = pattern;
    double longest = 0, p99 = 0, answeredAfter = 0;
    std::size_t frames = 0;
    for (auto _ : state) {
        // Declared before the runtime and so destroyed after it: the service outlives the HTTP
        // client that talks to it.
        Services services(dir / "services.db", "hang=10");
        fw::Runtime rt;
        rt.log().setEcho(false);
        rt.setPrefs(fw::SqlitePreferences::open((dir / "prefs.db").string(), rt.log()));
        fw::registerPlatformComponents(rt.classes());
        fw::installPlatform(rt, fw::PlatformOptions{true, false, false});
        registerGameComponents(rt.classes());
        rt.setHost(makeDesktopHost(rt));
        fw::ServiceSettings settings;
        settings.verificationBase = settings.playRecordBase =
            "http://127.0.0.1:" + std::to_string(services.port);
        settings.timeoutSeconds = 15; // longer than the hang: the answer does come, 10 s late
        rt.addSystem(std::make_unique<fw::HttpClient>(settings, &rt.log()));
        rt.device().clock().startAt(*fw::LocalClock::parse("2026-03-03 10:00:00"));
        rt.prefs().setInt("UnderAge", 2);
        rt.prefs().setString("PlayerIdCard", "110101201506019998");
        rt.scenes().setBuildList(rt.assets().readBuildList());
        // This static pointer outlives any one runtime, so it is cleared before the scene loads
        // and again after the loop.
        TimerManager::Instance = nullptr;
        rt.scenes().switchNow("Verification");

        using Clock = std::chrono::steady_clock;
        std::vector<double> ms;
        const auto start = Clock::now();
        auto next = start;
        // Sixteen seconds cover the 10 s hang and some frames after the answer.
        while (Clock::now() - start < std::chrono::seconds(16)) {
            const auto t0 = Clock::now();
            rt.runFrame(1.0f / 60);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            // The tip's first appearance marks the answer; the figure stays 0 if it never appears.
            if (answeredAfter == 0 && rt.find("VerificationCanvas/TimeTip"))
                answeredAfter = std::chrono::duration<double>(Clock::now() - start).count();
            // The deadline advances from the last deadline, not from now, so lateness does not add
            // up. After a 50 ms frame the next deadlines have already passed, and frames run
            // without sleeping until the schedule is met.
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        frames = ms.size();
        std::sort(ms.begin(), ms.end());
        longest = ms.back();
        // The index is rounded down: of 960 frames it is 949, which leaves ten frames at or above
        // the result.
        p99 = ms[static_cast<std::size_t>(0.99 * static_cast<double>(ms.size() - 1))];
        TimerManager::Instance = nullptr;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["longestFrameMs"] = longest;
    state.counters["p99FrameMs"] = p99;
    state.counters["recordAnsweredAfterS"] = answeredAfter;
    std::error_code ec;
    fs::remove_all(dir, ec);
}
// Real time is reported because the loop mostly sleeps, which CPU time would not count.
BENCHMARK(BM_FramesWhileTheRecordServiceHangs)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
