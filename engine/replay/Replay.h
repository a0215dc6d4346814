#pragma once
// A ride kept as it reached the frame loop: the seed, each frame's unscaled time, every input
// event, every web service's answer and every change of the local clock's second on the frame it
// arrived, so that the ride can be played again exactly without asking any service; beside it the rider's
// pose per physics step, which a ghost rides along with. A kept ride holds no identity of the player: the
// loop keeps the identity keys blanked, the text typed into the identity form as placeholders, and of the
// answers only what the game reads.
//
// On disk: "FWRP", the format version, the body's length and CRC-32, then the body deflated.
// A file of another version or a damaged one, one that is not a regular file or is larger than
// any kept ride, or one that claims more than the limits below is refused with a ReplayError
// naming the file; so is one that needs more memory than there is.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/prefs/Preferences.h"

namespace fw {

class Log;

/// A replay that cannot be read or written; what() is "FILE: problem".
class ReplayError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// A scripted event that bypasses Input: a UI button pressed or let go, text typed into a
/// field, or the host calling one of the game's entry points.
struct ScriptCall {
    enum class Kind : std::uint8_t { ButtonDown, ButtonUp, Text, Host };
    Kind kind = Kind::ButtonDown;
    std::string name;               // the object
    std::string text;               // Text: the text; Host: the method
    std::optional<std::string> arg; // Host: the argument, if any
    bool operator==(const ScriptCall&) const = default;
};

/// A web service's answer as the game got it.
struct ServiceAnswer {
    bool ok = false;
    long status = 0;
    std::string body;
    std::string error;
    bool operator==(const ServiceAnswer&) const = default;
};

/// The local clock, to the second, from the frame it first showed that second on.
struct ClockReading {
    std::int64_t seconds = 0; // since 1970, no zone
    bool operator==(const ClockReading&) const = default;
};

/// Where the rider was after one physics step.
struct RiderPose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

/// Where the run stood when the ride's scene began to load (the old scene gone, the new one not yet
/// made): what a playback puts back before it loads the scene.
struct RideStart {
    std::uint64_t frames = 0; // the clocks
    double time = 0;
    double unscaledTime = 0;
    float timeScale = 1;
    bool frozen = false;
    double physicsLag = 0; // scaled time not yet stepped
    std::string random;    // the generator's state; empty: as the seed starts it
    std::string game;      // the game's own values that outlive a scene, as the game writes them
    bool operator==(const RideStart&) const = default;
};

struct Replay {
    // 3 keeps one ride (from its scene's start) with where the run stood then; 2 added the
    // services' answers and the clock. Versions 1 and 2, whole runs from the program's start, are
    // still read.
    static constexpr std::uint32_t kVersion = 3;
    // The longest ride kept: over four hours at 60 frames a second. It bounds what a damaged
    // file can make the reader allocate.
    static constexpr std::size_t kMaxFrames = 1'000'000;
    static constexpr std::size_t kMaxPoses = 1'000'000;
    // A frame holds a few events; even a stalled window's quarter of a second holds far fewer.
    static constexpr std::size_t kMaxFrameEvents = 4096;
    static constexpr std::size_t kMaxEvents = 2'000'000;
    static constexpr std::size_t kMaxPrefs = 10'000;
    // The packed file of the largest body kept, with room for deflate's worst case.
    static constexpr std::size_t kMaxFileBytes = 65u << 20;

    using Event = std::variant<InputEvent, ScriptCall, ServiceAnswer, ClockReading>;
    struct Frame {
        float seconds = 0;         // the unscaled frame time fed to the frame loop
        std::vector<Event> events; // in the order they reached the frame
    };

    std::uint32_t seed = 0;
    std::string scene;      // the scene the ride started in
    std::int64_t clock = 0; // the local clock at the start, seconds since 1970 (no zone)
    int width = 0, height = 0;
    std::vector<PrefEntry> prefs; // the preference store as the ride found it
    std::vector<Frame> frames;
    double distance = 0;          // how far the ride went, the furthest it got
    std::vector<RiderPose> poses; // the rider, one per physics step from the moment it set off
    std::vector<RiderPose> rival; // the ghost as it rode beside this ride
    RideStart start;
};

/// The file's bytes; positions are kept to the centimetre, rotations to about a tenth of a degree.
std::string encodeReplay(const Replay& replay);
/// Reads a file's bytes; name only names the source in errors. Throws ReplayError.
Replay decodeReplay(std::string_view bytes, const std::string& name);

/// Written through a temporary file and a rename, so a crash never leaves half a file.
void saveReplay(const Replay& replay, const std::filesystem::path& path);
Replay loadReplay(const std::filesystem::path& path);

/// The folder of kept rides beside a preference store: "replays" beside the player's own store,
/// "FILE-replays" beside a store named on the command line.
std::filesystem::path replayFolder(const std::string& prefsPath, bool defaultStore);

/// The kept rides of one player: the best by distance and the last few, newest first.
class ReplayStore {
  public:
    static constexpr std::size_t kRecent = 5;

    explicit ReplayStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path bestPath() const { return folder_ / "best.fwr"; }
    std::vector<std::filesystem::path> recent() const; // newest first

    /// Keeps a finished ride: as the newest of the recent ones (the oldest beyond kRecent go),
    /// and as the best when it went further than the best so far (a tie keeps the older).
    /// Throws ReplayError.
    void keep(const Replay& replay, Log& log) const;
    /// The best ride; none when there is none, or (told in the log) when it cannot be read.
    std::optional<Replay> best(Log& log) const;

  private:
    std::filesystem::path folder_;
};

} // namespace fw
