#pragma once
// The replay side of a run of the program: records each ride as it reaches the frame loop, from its
// scene's start to its end, and keeps it when the scene is left or the run ends; or plays a kept ride
// back in place of the clock, the hands and the script.
//
// It lives in the runtime as a system, so that the ride's ghost can hand it the rider's poses and
// ask for the poses of the ride it rides against.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/replay/Replay.h"
#include "engine/scene/System.h"

namespace fw {

class HttpClient;
class Runtime;

class ReplaySession : public System {
  public:
    /// Recording into the store beside the preference file.
    static std::unique_ptr<ReplaySession> record(const std::string& prefsPath, bool defaultStore);
    /// Playing the replay `file` back; the program starts the run from what it recorded
    /// (kept(): seed, scene, size). Throws ReplayError.
    static std::unique_ptr<ReplaySession> play(const std::string& file);

    bool playing() const { return playing_; }
    /// A playback of a ride that began after its run's first frame: what the run did before the
    /// ride (a request made at the start, say) is not in it, and must not be done again.
    bool playingALaterRide() const { return playing_ && replay_.start.frames > 0; }
    /// The ride being recorded, or the one played back.
    const Replay& kept() const { return replay_; }

    /// Once the store, clock and device are set up: a playback puts the recorded store and clock
    /// in place (its own preference store in memory). A recording keeps every stay in
    /// `rideScene` as one ride (empty: the whole run from the first scene on).
    /// A kept ride may be passed around; the player's identity must not go with it: a recording
    /// keeps the string preferences named in `hidden` as "(hidden)", and wherever else their
    /// values turn up (typed, scripted, in an answer) they are blanked before the ride is kept.
    void attach(Runtime& rt, std::optional<std::uint32_t> seed, const std::string& rideScene = {},
                const std::vector<std::string>& hidden = {});
    /// The game's own values that outlive a scene, as text and back: a ride keeps them as its
    /// scene found them, its playback puts them back before the scene loads.
    std::function<std::string(Runtime&)> saveGame;
    std::function<void(Runtime&, const std::string&)> restoreGame;
    /// A recording: a ride ends and the next one begins; a playback: the recorded start goes back.
    void sceneLoading(Runtime& rt, const std::string& name) override;
    /// The web services' client: a recording keeps every answer it hands out (what the request
    /// lets it keep), a playback hands the kept answers back and lets nothing go out.
    void attachServices(HttpClient& http);
    /// Asked for each piece of typed text a recording keeps: while it says yes (the identity form
    /// is up), the text is kept as one '*' per character, so that the playback types as many.
    std::function<bool()> typingIsPrivate;
    /// The frame time to run the next frame with, given the live one; none when a playback is over.
    std::optional<float> frameTime(float live, bool headless);
    /// In the frame's input step, after the live events: a playback feeds the frame's events.
    void feed(Runtime& rt);
    /// A scripted call, recorded and then run through runScript.
    void script(const ScriptCall& call);
    std::function<void(const ScriptCall&)> runScript;
    /// At the end of the run: the ride under way is kept, if it went some distance (the report's
    /// stats.distance counts too). Problems are told on stderr; the run's outcome stands.
    void finish(Runtime& rt, const nlohmann::json& report);
    // ---- watching a kept ride from the game ----------------------------------------------
    /// How a kept ride is shown to the player (the program: itself again on the file, waited for),
    /// after which the run goes on where it was; the program sets it.
    std::function<void(const std::filesystem::path&)> onWatch;
    /// Shows a kept ride; false (told in the log) in a playback or when there is no way to show it.
    bool watch(const std::filesystem::path& file);
    /// Shows the ride under way as far as it has got; false when there is none.
    bool watchRide(Runtime& rt);
    /// Where kept rides go; none in a playback.
    const ReplayStore* store() const { return store_ ? &*store_ : nullptr; }

    // ---- the ghost -------------------------------------------------------------------------
    /// The rider after one physics step of this ride, from the step it set off on.
    void notePose(const RiderPose& pose);
    /// How far the ride has got; the furthest is the kept ride's distance.
    void noteDistance(double distance);
    /// What the ghost rides: the best ride so far (recording) or the ghost the ride had (playback),
    /// one pose per physics step from the moment its rider set off.
    const std::vector<RiderPose>& rivalPoses();

  private:
    ReplaySession() = default;

    void beginRide(Runtime& rt, const std::string& scene);
    // The ride under way kept, when it went some distance.
    void endRide(Runtime& rt, double distance);
    void hideIdentity(Runtime& rt, Replay& ride) const;
    // The ghost the ride has had so far goes with it.
    void keepRival(Replay& ride) const;
    // Recording: an event of the current frame, while the ride stays within what a replay keeps.
    void keepEvent(Replay::Event e);
    // Recording: the ride runs on, but it will not be kept; what was kept so far is let go.
    void stopKeeping(const std::string& why);

    bool playing_ = false;
    std::optional<ReplayStore> store_;
    Replay replay_;                              // the recording, or the ride played back
    std::size_t next_ = 0;                       // playback: the next frame
    std::optional<std::vector<RiderPose>> best_; // recording: the best ride's poses, read on demand
    bool rivalUsed_ = false;
    std::string rideScene_;      // recording: the scene a ride is a stay in (empty: the whole run)
    bool riding_ = false;        // recording: a ride is under way
    bool restored_ = false;      // playback: the recorded start is back
    std::uint32_t seed_ = 0;     // recording: the run's seed
    bool tooLong_ = false;       // recording: past what a replay keeps (frames, events, entries)
    std::size_t keptEvents_ = 0; // recording: in every frame so far
    float windowCarry_ = 0;      // recording: what rounding the window's frame times left out
    Log* log_ = nullptr;
    Runtime* rt_ = nullptr;
    HttpClient* http_ = nullptr;
    std::vector<std::string> hidden_;   // recording: the preferences that hold the identity
    std::vector<std::string> identity_; // recording: their values as the ride found them
    // The local clock, read once per frame: a recording's runs from its start on the frames'
    // times (headless) or on the wall (a window), and each new second is kept; a playback's
    // stands on the second kept last.
    bool headless_ = true;
    double clockElapsed_ = 0; // seconds since the clock's start, as of this frame
    std::chrono::steady_clock::time_point clockOrigin_{};
    std::int64_t lastClock_ = INT64_MIN;
    void noteClock();
};

} // namespace fw
