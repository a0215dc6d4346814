// Hostile kept rides through the program: files that claim far more than they hold, files that
// are not files, bodies with bytes after them, a ride that needs more memory than there is, and a
// damaged best ride beside the store. Each is refused by name with exit 1, within a memory limit
// far below what obeying the file would take; a bad best ride costs only the ghost.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/app/Log.h"
#include "engine/replay/Replay.h"
#include "program/ProgramRun.h"
#include "replay/ReplayBytes.h"

namespace {

namespace fs = std::filesystem;
using fw::Replay;
using replaytest::Body;
using replaytest::kReleaseAll;
using replaytest::withBody;
using ::testing::HasSubstr;

// Far below what any of the files below would take if obeyed, well above what refusing them takes.
constexpr std::size_t kLimitMiB = 512;

// `frames` frames of `events` one-byte events each.
std::string framesOf(std::size_t frames, std::size_t events) {
    Body b = Body::start(0).varint(frames).varint(events << 1).f32(1.0f / 60).repeat(kReleaseAll, events);
    for (std::size_t i = 1; i < frames; ++i)
        b.varint((events << 1) | 1).repeat(kReleaseAll, events);
    return withBody(b.end().bytes);
}

class HostileReplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("hostile-replay-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const fs::path& p, const std::string& bytes) const {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    programtest::RunResult replay(const fs::path& file, std::size_t limitMiB = kLimitMiB) const {
        return programtest::runWithin(limitMiB, "--headless --assets " FREEWHEEL_ASSETS " --replay '" +
                                                    file.string() + "' --prefs " + (dir / "p.db").string());
    }
    fs::path dir;
};

TEST_F(HostileReplayTest, AFileThatClaimsMoreThanItHoldsOrIsNoFileIsRefusedByName) {
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path& dir)> make;
        const char* says;
    };
    const auto file = [](const char* name, std::function<std::string()> bytes) {
        return [name, bytes](const fs::path& d) {
            std::ofstream(d / name, std::ios::binary) << bytes();
            return d / name;
        };
    };
    const Case cases[] = {
        {"a frame that claims 67 M events",
         file("claims.fwr",
              [] {
                  return withBody(
                      Body::start(0).varint(1).varint(std::uint64_t{1} << 27).f32(0.02f).end().bytes);
              }),
         "more events in a frame"},
        // Packs to about 65 KB; obeyed, it would take 8 GB.
        {"one frame of 67 M one-byte events",
         file("packed.fwr", [] { return framesOf(1, (std::size_t{1} << 26) - 64); }),
         "more events in a frame"},
        {"more events in all than the longest ride",
         file("many.fwr",
              [] {
                  return framesOf(Replay::kMaxEvents / Replay::kMaxFrameEvents + 1, Replay::kMaxFrameEvents);
              }),
         "more events than the longest ride"},
        {"10 M empty stored entries",
         file("prefs.fwr",
              [] {
                  Body b = Body::start(10'000'000);
                  b.bytes.reserve(30'000'100);
                  for (int i = 0; i < 10'000'000; ++i)
                      b.u8(0).u8(0).u8(0);
                  return withBody(b.varint(0).end().bytes);
              }),
         "more stored entries"},
        {"bytes after the packed body",
         file("trailing.fwr",
              [] { return withBody(Body::start(0).varint(0).end().bytes, Replay::kVersion, "tail"); }),
         "bytes after the packed body"},
        {"/dev/zero", [](const fs::path&) { return fs::path("/dev/zero"); }, "not a regular file"},
        {"a FIFO",
         [](const fs::path& d) {
             ::mkfifo((d / "fifo.fwr").c_str(), 0600);
             return d / "fifo.fwr";
         },
         "not a regular file"},
        {"a folder",
         [](const fs::path& d) {
             fs::create_directories(d / "folder.fwr");
             return d / "folder.fwr";
         },
         "not a regular file"},
        {"a sparse 1 GiB file",
         [](const fs::path& d) {
             std::ofstream(d / "sparse.fwr", std::ios::binary)
                 << withBody(Body::start(0).varint(0).end().bytes);
             fs::resize_file(d / "sparse.fwr", std::uintmax_t{1} << 30);
             return d / "sparse.fwr";
         },
         "larger than any kept ride"},
    };
    for (const Case& c : cases) {
        const fs::path path = c.make(dir);
        const auto r = replay(path);
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.output.substr(0, 2000);
        EXPECT_THAT(r.output, HasSubstr(path.string() + ": ")) << c.what;
        EXPECT_THAT(r.output, HasSubstr(c.says)) << c.what << "\n" << r.output.substr(0, 2000);
    }
}

TEST_F(HostileReplayTest, ARideThatNeedsMoreMemoryThanThereIsIsRefusedByName) {
    if (!programtest::kMemoryLimits) GTEST_SKIP() << "no memory limit under the address sanitizer";
    // Within every limit, but a million frames of an event each take far more than 96 MiB.
    const fs::path path = dir / "long.fwr";
    write(path, framesOf(Replay::kMaxFrames, 1));
    const auto r = replay(path, 96);
    EXPECT_EQ(r.exitCode, 1) << r.output.substr(0, 2000);
    EXPECT_THAT(r.output, HasSubstr(path.string() + ": not enough memory to read the replay"));
}

TEST_F(HostileReplayTest, ABadBestRideIsToldAndTheRideGoesOnWithoutAGhost) {
    const fs::path store = dir / "p.db";
    const fs::path best = dir / "p.db-replays" / "best.fwr";
    write(best, framesOf(1, (std::size_t{1} << 26) - 64));
    const auto r =
        programtest::runWithin(kLimitMiB, "--headless --assets " FREEWHEEL_ASSETS
                                          " --scene GamePlay --seed 1 --seconds 20 --input " FREEWHEEL_ASSETS
                                          "/scripts/ride90.txt --prefs " +
                                              store.string());
    ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
    EXPECT_THAT(r.output, HasSubstr("Best ride not read: " + best.string()));
    EXPECT_TRUE(fs::exists(dir / "p.db-replays" / "ride-1.fwr")) << "the ride was kept";
    EXPECT_GT(fw::loadReplay(best).distance, 0) << "and took the bad best ride's place";
}

TEST_F(HostileReplayTest, OutOfMemoryInTheReportKeepsTheRideAndEndsWithExit1) {
    if (!programtest::kMemoryLimits) GTEST_SKIP() << "no memory limit under the address sanitizer";
    // Limits from too little to start to enough for all: none may end with a signal, and where
    // the report is what runs out, the ride is kept before it.
    int reportShort = 0;
    for (std::size_t mib = 32; mib <= 96; mib += 2) {
        fs::remove_all(dir / "p.db-replays");
        for (const char* f : {"p.db", "p.db-wal", "p.db-shm"})
            fs::remove(dir / f);
        const auto r = programtest::runWithin(
            mib, "--headless --assets " FREEWHEEL_ASSETS
                 " --scene GamePlay --seed 1 --seconds 90 --input " FREEWHEEL_ASSETS
                 "/scripts/ride90.txt --prefs " +
                     (dir / "p.db").string() + " --report " + (dir / "r.json").string());
        if (r.output.find("error while loading shared libraries") != std::string::npos)
            continue; // before the program
        EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1)
            << mib << " MiB: " << r.exitCode << "\n"
            << r.output.substr(r.output.size() - std::min<std::size_t>(r.output.size(), 2000));
        // Where the report alone ran out (the ride itself, and keeping it, went through).
        const bool onlyTheReport = r.output.find("not enough memory for the report") != std::string::npos &&
                                   r.output.find("not enough memory to ") == std::string::npos &&
                                   r.output.find("the ride was not kept") == std::string::npos;
        if (onlyTheReport) {
            ++reportShort;
            EXPECT_EQ(r.exitCode, 1) << mib;
            EXPECT_TRUE(fs::exists(dir / "p.db-replays" / "ride-1.fwr")) << mib << " MiB: the ride was lost";
        }
    }
    EXPECT_GT(reportShort, 0) << "no limit ran out in the report; the sweep missed it";
}

} // namespace
