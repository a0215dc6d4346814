// The replay file: what goes in comes out, and anything that is not this version's intact file
// is refused naming the file. The store keeps the best ride and a bounded list of recent ones.
#include <gtest/gtest.h>

#include <zlib.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/Log.h"
#include "engine/replay/Replay.h"
#include "replay/ReplayBytes.h"

namespace {

using fw::InputEvent;
using fw::Replay;
using fw::ScriptCall;
using K = InputEvent::Kind;
using replaytest::Body;
using replaytest::withBody;

// A ride that fills each field with something an encoding could lose: a seed above the signed
// 32-bit range, a negative preference, a finger id beyond 32 bits, text outside ASCII with a quote
// and a newline. Tests compare against it field by field, so a field left at its default here
// would no longer show that it is kept.
Replay sampleRide() {
    Replay r;
    r.seed = 4000000000u;
    r.scene = "GamePlay";
    r.clock = 1798000000;
    r.width = 1280;
    r.height = 720;
    r.prefs = {{"TotalCurrency", fw::PrefEntry::Kind::Int, -12, 0, ""},
               {"BestDistance", fw::PrefEntry::Kind::Float, 0, 123.25f, ""},
               {"Name", fw::PrefEntry::Kind::String, 0, 0, "骑手 \"one\"\n"}};
    r.frames.push_back({1.0f / 60,
                        {InputEvent{.kind = K::KeyPress, .code = static_cast<int>(fw::Key::Space)},
                         InputEvent{.kind = K::MousePress, .code = 2, .taps = 3, .position = {10.5f, -4}},
                         InputEvent{.kind = K::TouchMove, .finger = -7000000000LL, .position = {1, 2}}}});
    // No events, and the same time as the frame before: the format can mark such a time in the low
    // bit of the event count instead of writing it out. The next frame changes the time again and
    // the last one has none, so both forms are met.
    r.frames.push_back({1.0f / 60, {}});
    r.frames.push_back(
        {0.0331f,
         {ScriptCall{ScriptCall::Kind::ButtonDown, "Play Button", "", std::nullopt},
          ScriptCall{ScriptCall::Kind::Text, "NameField", "张三", std::nullopt},
          ScriptCall{ScriptCall::Kind::Host, "Host", "OnVideo", std::string("")},
          InputEvent{.kind = K::Text, .text = "é"}, InputEvent{.kind = K::Stick, .position = {-1, 0.5f}},
          InputEvent{.kind = K::ReleaseAll}}});
    r.frames.push_back({0, {}});
    r.distance = 87.125;
    // The angle runs from 0 to 2.99 radians, so the rotations cover nearly a half turn, and x
    // reaches 89.7.
    for (int i = 0; i < 300; ++i) {
        const float a = static_cast<float>(i) * 0.01f;
        r.poses.push_back(
            {{static_cast<float>(i) * 0.3f, std::sin(a) * 2, 0}, glm::angleAxis(a, fw::Vec3(0, 0, 1))});
    }
    // The rival gets 120 of the 300 poses, so a decoder that took one list's length for the other
    // would be caught.
    r.rival.assign(r.poses.begin(), r.poses.begin() + 120);
    r.start = {123456, 401.25, 399.5, 0.5f, true, 0.013, "1 2 3", R"({"Menus":[2,1]})"};
    return r;
}

TEST(ReplayFile, KeepsEverythingARideRecorded) {
    const Replay in = sampleRide();
    const Replay out = fw::decodeReplay(fw::encodeReplay(in), "ride.fwr");
    EXPECT_EQ(out.seed, in.seed);
    EXPECT_EQ(out.scene, in.scene);
    EXPECT_EQ(out.clock, in.clock);
    EXPECT_EQ(out.width, in.width);
    EXPECT_EQ(out.height, in.height);
    EXPECT_EQ(out.prefs, in.prefs);
    EXPECT_EQ(out.distance, in.distance);
    EXPECT_EQ(out.start, in.start);
    ASSERT_EQ(out.frames.size(), in.frames.size());
    for (std::size_t i = 0; i < in.frames.size(); ++i) {
        // Comparing the bits is stricter than comparing floats, which would let 0 pass for -0.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(out.frames[i].seconds),
                  std::bit_cast<std::uint32_t>(in.frames[i].seconds))
            << "frame " << i << ": the frame time is fed again to the bit";
        EXPECT_EQ(out.frames[i].events, in.frames[i].events) << "frame " << i;
    }
    ASSERT_EQ(out.poses.size(), in.poses.size());
    ASSERT_EQ(out.rival.size(), in.rival.size());
    for (std::size_t i = 0; i < in.poses.size(); ++i) {
        // Poses alone are compared with a tolerance, so the file may round them; the other values
        // must come back exactly.
        EXPECT_NEAR(glm::distance(out.poses[i].position, in.poses[i].position), 0, 0.01f) << "pose " << i;
        // A quaternion and its negative are the same rotation, hence the absolute value. A dot
        // product of 0.99999 allows about 0.009 radians between the two.
        EXPECT_GT(std::abs(glm::dot(out.poses[i].rotation, in.poses[i].rotation)), 0.99999f) << "pose " << i;
    }
}

// Files of the earlier versions kept whole runs from the program's start: they read with the start
// at nought, which is where such a run stood.
TEST(ReplayFile, FilesOfEarlierVersionsAreStillRead) {
    for (std::uint32_t version : {1u, 2u}) {
        SCOPED_TRACE(version);
        // The body holds one frame: varint(2) is one event shifted left by one, with the low bit
        // clear to say that a frame time follows. end(version) writes no start below version 3,
        // and the header must be given the same version or the two disagree.
        const Replay r = fw::decodeReplay(
            withBody(
                Body::start(0).varint(1).varint(2).f32(0.02f).u8(replaytest::kReleaseAll).end(version).bytes,
                version),
            "old.fwr");
        ASSERT_EQ(r.frames.size(), 1u);
        EXPECT_EQ(r.scene, "S");
        EXPECT_EQ(r.start, fw::RideStart{});
    }
    // The body ends as version 2 does while the header says 3, so the decoder looks for a start
    // and runs out of bytes. It must throw then, not fall back to a start at nought.
    EXPECT_THROW(fw::decodeReplay(withBody(Body::start(0).varint(0).end(2).bytes, 3), "short.fwr"),
                 fw::ReplayError)
        << "a version 3 file holds its start";
}

TEST(ReplayFile, ABodyAtTheLimitsIsRead) {
    // The builder's own check: what the refusals below go past by one is read.
    Body b = Body::start(0).varint(1).varint(Replay::kMaxFrameEvents << 1).f32(0.02f);
    const Replay r = fw::decodeReplay(
        withBody(b.repeat(replaytest::kReleaseAll, Replay::kMaxFrameEvents).end().bytes), "ok.fwr");
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].events.size(), Replay::kMaxFrameEvents);
}

TEST(ReplayFile, RefusesForeignAndDamagedFilesByName) {
    // The header is 16 bytes: the mark, the version, the unpacked size and a checksum over the
    // packed body alone. Changes made to these finished bytes leave the old checksum standing,
    // while withBody computes a fresh one, so its cases get past the checksum and test the parsing
    // itself.
    const std::string good = fw::encodeReplay(sampleRide());
    std::string flipped = good;
    // The middle of the file lies well past the header, so the flipped bit falls in the packed
    // body that the checksum covers.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    std::string nextVersion = good;
    // Byte 4 is the low byte of the version, right after the four-byte mark. The checksum does not
    // cover it, so the refusal has to come from the version and name it.
    nextVersion[4] = 4;
    // Bodies written as literals give their length because they contain zero bytes, which would
    // otherwise end the string. In the count beyond the file, the last five bytes are the varint
    // 4294967295, a number of frames with nothing behind it.
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a replay file"},
        {"another kind of file", "PNG\r\n\x1a\nsomething else entirely", "not a replay file"},
        {"another version", nextVersion, "version 4"},
        {"a flipped byte", flipped, "damaged"},
        {"cut short", good.substr(0, good.size() - 5), "damaged"},
        {"a body that does not unpack", good.substr(0, 16) + std::string(40, 'x'), "damaged"},
        {"an intact body cut short", withBody(std::string("\x01\x08GamePlay", 10)), "damaged"},
        {"an unknown event",
         withBody(std::string("\x01\x00\x00\x00\x00\x00\x01\x02\x00\x00\x80\x3f\x33", 13)), "damaged"},
        {"a count beyond the file", withBody(std::string("\x01\x00\x00\x00\x00\x00\xff\xff\xff\xff\x0f", 11)),
         "damaged"},
        {"a frame that claims 67 M events",
         withBody(Body::start(0).varint(1).varint(std::uint64_t{1} << 27).f32(0.02f).bytes),
         "more events in a frame"},
        {"a frame of more events than a frame holds",
         withBody(Body::start(0)
                      .varint(1)
                      .varint((Replay::kMaxFrameEvents + 1) << 1)
                      .f32(0.02f)
                      .repeat(replaytest::kReleaseAll, Replay::kMaxFrameEvents + 1)
                      .end()
                      .bytes),
         "more events in a frame"},
        {"more stored entries than a store keeps", withBody([] {
             Body b = Body::start(Replay::kMaxPrefs + 1);
             // The loop writes kMaxPrefs + 1 entries, as many as the count claims, so the limit is
             // what refuses the file and not a lack of bytes.
             for (std::size_t i = 0; i <= Replay::kMaxPrefs; ++i)
                 b.u8(0).u8(0).u8(0);
             return b.varint(0).end().bytes;
         }()),
         "more stored entries"},
        {"bytes after the packed body",
         withBody(Body::start(0).varint(0).end().bytes, Replay::kVersion, "more"),
         "bytes after the packed body"},
    };
    for (const Case& c : cases) {
        try {
            // decodeReplay works on the bytes; the path is only the name to put in the message and
            // need not exist.
            fw::decodeReplay(c.bytes, "/tmp/bad ride.fwr");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const fw::ReplayError& e) {
            const std::string msg = e.what();
            // Searching backwards from position 0 can match only there, so this asks whether the
            // message starts with the path.
            EXPECT_EQ(msg.rfind("/tmp/bad ride.fwr: ", 0), 0u) << c.what << ": " << msg;
            EXPECT_NE(msg.find(c.says), std::string::npos) << c.what << ": " << msg;
        }
    }
}

class ReplayStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("replay-store-" + std::to_string(::getpid()));
        // Clears what an earlier process of the same id may have left. The folder is not made
        // here: the first store test relies on keep to make it, and tests that put files there
        // themselves create it first.
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    Replay ride(double distance) const {
        Replay r;
        r.scene = "GamePlay";
        r.distance = distance;
        return r;
    }
    std::filesystem::path dir;
    fw::Log log;
};

TEST_F(ReplayStoreTest, KeepsTheBestByDistanceAndTheLastFewNewestFirst) {
    const fw::ReplayStore store(dir / "replays");
    EXPECT_FALSE(store.best(log)) << "no rides yet";
    // 90 takes the best place from 40 and nothing later beats it. The recent list holds five, so
    // 40 and 90 drop out of it and 50, 30, 20, 60, 10 remain, newest first.
    const double distances[] = {40, 90, 10, 60, 20, 30, 50};
    for (double d : distances)
        store.keep(ride(d), log);

    const auto recent = store.recent();
    ASSERT_EQ(recent.size(), fw::ReplayStore::kRecent);
    std::vector<double> kept;
    for (const auto& p : recent)
        kept.push_back(fw::loadReplay(p).distance);
    EXPECT_EQ(kept, (std::vector<double>{50, 30, 20, 60, 10}));
    ASSERT_TRUE(store.best(log));
    EXPECT_EQ(store.best(log)->distance, 90) << "the best outlives the recent list";
    EXPECT_FALSE(std::filesystem::exists(recent.front().string() + ".part")) << "no temporary left behind";
}

TEST_F(ReplayStoreTest, AFailedWriteLeavesNoPartFile) {
    // A child whose files may no longer grow (a full disk): the write fails after the part file
    // was made, and the part file goes with the failure.
    const fw::ReplayStore store(dir);
    // Made before the fork, so that in the child only writing the file can fail, and the parent
    // has a folder to look through.
    std::filesystem::create_directories(dir);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child has to leave through _exit on both paths: returning would run TearDown on the
    // parent's folder and go on with the remaining tests. SIGXFSZ is ignored because by default it
    // kills the process, where the test needs the write to return an error.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // One byte as both soft and hard limit. It holds for the child alone, so the parent can
        // still write files.
        const rlimit tiny{1, 1};
        ::setrlimit(RLIMIT_FSIZE, &tiny);
        fw::Log childLog;
        try {
            store.keep(ride(5), childLog);
        } catch (const fw::ReplayError&) {
            ::_exit(0);
        }
        ::_exit(1);
    }
    int status = 0;
    // Waiting first means the child is done with the folder before it is listed. A child ended by
    // a signal fails the next check instead of passing for an exit code.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not told";
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        left.push_back(e.path().filename().string());
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST_F(ReplayStoreTest, ADamagedBestIsToldAndTheNextRideTakesItsPlace) {
    const fw::ReplayStore store(dir);
    std::filesystem::create_directories(dir);
    // The mark is right but the file is shorter than a header, so it gets past a look at the first
    // four bytes.
    std::ofstream(store.bestPath()) << "FWRP garbage";
    // A best ride that cannot be read gives an empty result and a log line naming the file, not an
    // exception, so the caller simply has no best ride.
    EXPECT_FALSE(store.best(log));
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines().back().find("best.fwr"), std::string::npos) << log.lines().back();
    // There is no distance to compare with in a damaged file, so even a short ride replaces it.
    store.keep(ride(5), log);
    ASSERT_TRUE(store.best(log));
    EXPECT_EQ(store.best(log)->distance, 5);
}

TEST(ReplayFolder, LiesBesideThePreferenceStore) {
    // With true the store's file name is dropped and the folder is a plain "replays" beside it;
    // with false the folder is the store's full name with "-replays" added, so two such stores in
    // one folder do not share rides.
    EXPECT_EQ(fw::replayFolder("/home/p/.local/share/freewheel/prefs.db", true),
              std::filesystem::path("/home/p/.local/share/freewheel/replays"));
    EXPECT_EQ(fw::replayFolder("/tmp/t/mine.db", false), std::filesystem::path("/tmp/t/mine.db-replays"))
        << "a store of its own has rides of its own";
}

} // namespace
