// A window's frame times are kept coarser than they come: whatever the rounding leaves out must be
// carried on, or frames shorter than half a tick (a window that draws nothing) would keep the
// ride's clock standing still and a timed run would never end.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/prefs/MemoryPreferences.h"
#include "engine/replay/ReplaySession.h"
#include "engine/scene/Runtime.h"

namespace {

namespace fs = std::filesystem;

struct WindowRecording {
    WindowRecording() {
        rt.log().setEcho(false);
        rt.setPrefs(std::make_unique<fw::MemoryPreferences>());
        auto made = fw::ReplaySession::record((dir / "p.db").string(), false);
        session = made.get();
        rt.addSystem(std::move(made));
        session->attach(rt, 1, "GamePlay", {});
    }
    ~WindowRecording() { fs::remove_all(dir); }

    fs::path dir = fs::temp_directory_path() / ("replay-window-" + std::to_string(::getpid()));
    fw::Runtime rt;
    fw::ReplaySession* session = nullptr;
};

} // namespace

TEST(WindowFrameTimes, KeptTimesAddUpToTheLiveOnesWhateverTheFrameLength) {
    struct Case {
        const char* what;
        float frame;
        int frames;
    };
    const Case cases[] = {
        {"far under half a tick", 2e-5f, 50000},
        {"just under half a tick", 4.9e-5f, 20000},
        {"a tick and a half", 1.5e-4f, 10000},
        {"a 60 Hz frame", 1.0f / 60, 600},
    };
    for (const Case& c : cases) {
        WindowRecording rec;
        double live = 0, kept = 0;
        for (int i = 0; i < c.frames; ++i) {
            live += c.frame;
            kept += rec.session->frameTime(c.frame, false).value();
        }
        EXPECT_NEAR(kept, live, 2e-3 * live + 1e-4) << c.what;
    }
}
