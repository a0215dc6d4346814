/*
 * Keeps a ride while it is played, or plays a kept one back; which of the two is fixed when the
 * session is made. When recording, the frame loop's times, input, service answers, scripted calls
 * and clock seconds gather in replay_, and a ride that got anywhere goes to the store when it
 * ends. When playing, the same structure is the source: frameTime hands out the kept times and
 * feed then delivers that frame's events. attach comes before the scenes load, and each frame's
 * time before its events, because an event is filed under the newest frame and is dropped when
 * there is none.
 */
#include "engine/replay/ReplaySession.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include <nlohmann/json.hpp>

#include "engine/app/Device.h"
#include "engine/app/LocalClock.h"
#include "engine/app/Random.h"
#include "engine/app/Utf8Text.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/MemoryPreferences.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Runtime.h"

namespace fw {

namespace {
constexpr std::uint32_t kDefaultSeed = 5489u; // the generator's own start when no seed is given
constexpr float kWindowTick = 1e-4f;          // a window's frame times are kept to a tenth of a millisecond
// Stands in for a hidden preference and for identity values in answers; hideIdentity skips it so
// that the marker is never taken for a value to hide.
constexpr const char* kHidden = "(hidden)";

// One '*' per character (code point) of the text.
std::string placeholders(std::string_view utf8) {
    std::string out;
    // Bytes of the form 10xxxxxx continue a character and are skipped: "é" is C3 A9, of which only
    // C3 counts, giving one '*'.
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) out += '*';
    return out;
}

// The search resumes after the inserted text, so a replacement that contains the sought text
// cannot loop. The sought text must not be empty, as that matches at every position.
void replaceAll(std::string& in, const std::string& what, const std::string& with) {
    for (std::size_t at = in.find(what); at != std::string::npos; at = in.find(what, at + with.size()))
        in.replace(at, what.size(), with);
}

} // namespace

// Only a recording session gets a store; endRide and watchRide do nothing without one.
std::unique_ptr<ReplaySession> ReplaySession::record(const std::string& prefsPath, bool defaultStore) {
    std::unique_ptr<ReplaySession> s(new ReplaySession());
    s->store_.emplace(replayFolder(prefsPath, defaultStore));
    return s;
}

// An unreadable file throws ReplayError here, before any session exists.
std::unique_ptr<ReplaySession> ReplaySession::play(const std::string& file) {
    std::unique_ptr<ReplaySession> s(new ReplaySession());
    s->playing_ = true;
    s->replay_ = loadReplay(file);
    return s;
}

// Hooks the session into the runtime. The callbacks capture this, so the session must live as long
// as they can be called; finish takes the input one away again.
void ReplaySession::attach(Runtime& rt, std::optional<std::uint32_t> seed, const std::string& rideScene,
                           const std::vector<std::string>& hidden) {
    log_ = &rt.log();
    rt_ = &rt;
    LocalClock& clock = rt.device().clock();
    if (playing_) {
        rt.setPrefs(std::make_unique<MemoryPreferences>(replay_.prefs));
        // A ride of the first version kept no clock: its playback's runs on the frames.
        const bool kept = std::ranges::any_of(replay_.frames, [](const Replay::Frame& f) {
            return std::ranges::any_of(
                f.events, [](const Replay::Event& e) { return std::holds_alternative<ClockReading>(e); });
        });
        // feed sets clockElapsed_ from the kept readings, so the clock shows each second on the
        // frame that first showed it in the ride.
        if (kept) clock.setElapsedSource([this] { return clockElapsed_; });
        clock.startAt(LocalClock::fromSeconds(replay_.clock));
        return;
    }
    seed_ = seed.value_or(kDefaultSeed);
    rideScene_ = rideScene;
    hidden_ = hidden;
    // Read before the clock gets its new source, and cut to whole seconds, the unit a ride's clock
    // is kept in.
    const std::int64_t start = LocalClock::toSeconds(clock.now());
    headless_ = rt.headless();
    clockOrigin_ = std::chrono::steady_clock::now();
    clock.setElapsedSource([this] { return clockElapsed_; });
    clock.startAt(LocalClock::fromSeconds(start));
    rt.input().onFeed = [this](const InputEvent& e) {
        if (!riding_ || tooLong_ || replay_.frames.empty()) return;
        // Masked before it is kept, so text typed into a private field never enters replay_; the
        // game still receives the real event.
        if (e.kind == InputEvent::Kind::Text && typingIsPrivate && typingIsPrivate()) {
            InputEvent masked = e;
            masked.text = placeholders(e.text);
            keepEvent(std::move(masked));
            return;
        }
        keepEvent(e);
    };
}

void ReplaySession::sceneLoading(Runtime& rt, const std::string& name) {
    if (playing_) {
        // Once, before the ride's scene is made: the run as it stood when the ride began.
        if (restored_) return;
        restored_ = true;
        const RideStart& st = replay_.start;
        rt.time().resumeAt(st.frames, st.time, st.unscaledTime, st.timeScale, st.frozen);
        rt.setPhysicsLag(st.physicsLag);
        if (!st.random.empty() && !rt.random().setState(st.random))
            rt.log().write("The kept ride's random numbers could not be restored");
        if (!st.game.empty() && restoreGame) restoreGame(rt, st.game);
        return;
    }
    // With no ride scene named, the first scene begins the ride and later loads leave it running,
    // since replay_.scene is then set.
    if (rideScene_.empty()) {
        if (replay_.scene.empty()) beginRide(rt, name); // the whole run is the ride
        return;
    }
    // Loading any scene ends the current ride, so reloading the ride's scene makes two rides. The
    // 0 lets the distance gathered by noteDistance stand.
    if (riding_) endRide(rt, 0);
    if (name == rideScene_) beginRide(rt, name);
}

// Starts a fresh recording and takes the snapshot that sceneLoading puts back in a playback. It
// must run before the new scene is made, or the snapshot would already include that scene's
// effects.
void ReplaySession::beginRide(Runtime& rt, const std::string& scene) {
    replay_ = Replay{};
    replay_.seed = seed_;
    replay_.scene = scene;
    replay_.clock = LocalClock::toSeconds(rt.device().clock().now());
    // The window's size is settled once the platform is up (it fits the display).
    replay_.width = rt.screen().width;
    replay_.height = rt.screen().height;
    const Time& time = rt.time();
    // Positional: the values must stay in the order of RideStart's fields.
    replay_.start = {
        time.frameCount(), time.time(),     time.unscaledTime(), time.timeScale(),
        time.frozen(),     rt.physicsLag(), rt.random().state(), saveGame ? saveGame(rt) : std::string()};
    riding_ = true;
    tooLong_ = false;
    keptEvents_ = 0;
    // No real reading equals this, so the first frame always keeps one.
    lastClock_ = INT64_MIN;
    rivalUsed_ = false;
    best_.reset(); // the ride before may have become the best
    identity_.clear();
    replay_.prefs = rt.prefs().entries();
    // stopKeeping empties the preferences, so the loop below then has nothing to blank.
    if (replay_.prefs.size() > Replay::kMaxPrefs)
        stopKeeping("The preference store is too large to keep with a replay");
    for (PrefEntry& e : replay_.prefs)
        if (e.kind == PrefEntry::Kind::String &&
            std::find(hidden_.begin(), hidden_.end(), e.key) != hidden_.end()) {
            // The real value stays in memory only, for hideIdentity to look for at the end; the
            // preference may have changed by then.
            identity_.push_back(e.s);
            e.s = kHidden;
        }
}

void ReplaySession::keepEvent(Replay::Event e) {
    if (!riding_ || tooLong_ || replay_.frames.empty()) return;
    std::vector<Replay::Event>& events = replay_.frames.back().events;
    // Going over either limit gives up the whole ride, not just the event: a recording with gaps
    // would not play back the same.
    if (events.size() >= Replay::kMaxFrameEvents || keptEvents_ >= Replay::kMaxEvents) {
        stopKeeping("The ride has more input than a replay keeps");
        return;
    }
    events.push_back(std::move(e));
    ++keptEvents_;
}

// Drops what was gathered and refuses more until the next beginRide. riding_ stays true, and only
// the first reason is logged.
void ReplaySession::stopKeeping(const std::string& why) {
    if (tooLong_) return;
    tooLong_ = true;
    replay_.frames = {};
    replay_.poses = {};
    replay_.prefs = {};
    if (log_) log_->write(why);
}

void ReplaySession::attachServices(HttpClient& http) {
    http_ = &http;
    if (playing_) {
        http.playBack();
        return;
    }
    http.onAnswer = [this](const HttpRequest& request, const HttpResponse& r) {
        if (!riding_ || tooLong_ || replay_.frames.empty()) return;
        // The request may cut the body down to what is worth keeping; without such a function the
        // whole body is kept.
        keepEvent(ServiceAnswer{r.ok, r.status,
                                request.keptForReplay ? request.keptForReplay(r.body) : r.body, r.error});
    };
}

// Blanks the identity values in a ride's events, both those found at its start and those in the
// store now, since the player may have changed them on the way.
void ReplaySession::hideIdentity(Runtime& rt, Replay& ride) const {
    std::vector<std::string> values = identity_;
    for (const std::string& key : hidden_)
        values.push_back(rt.prefs().getString(key, ""));
    // An empty value would make replaceAll run without end.
    std::erase_if(values, [](const std::string& v) { return v.empty() || v == kHidden; });
    if (values.empty()) return;
    for (Replay::Frame& f : ride.frames)
        for (Replay::Event& e : f.events) {
            for (const std::string& v : values) {
                if (auto* in = std::get_if<InputEvent>(&e)) {
                    // Typed text keeps its length, "Ann" becoming "***", while answers get the
                    // fixed marker.
                    replaceAll(in->text, v, placeholders(v));
                } else if (auto* call = std::get_if<ScriptCall>(&e)) {
                    if (call->kind == ScriptCall::Kind::Text) replaceAll(call->text, v, placeholders(v));
                    if (call->arg) replaceAll(*call->arg, v, placeholders(v));
                } else if (auto* answer = std::get_if<ServiceAnswer>(&e)) {
                    replaceAll(answer->body, v, kHidden);
                    replaceAll(answer->error, v, kHidden);
                }
            }
        }
}

std::optional<float> ReplaySession::frameTime(float live, bool headless) {
    if (playing_) {
        // No value tells the caller that the ride has been played to its end.
        if (next_ >= replay_.frames.size()) return std::nullopt;
        return replay_.frames[next_++].seconds;
    }
    // A window's frame times jitter in their last digits; kept coarser they pack far smaller, and
    // the ride runs on the kept value so that a playback repeats it exactly.
    // What rounding leaves out is carried to the next frame: frames shorter than half a tick
    // (a window that is not drawing) must still add up, or the ride's clock would stand still.
    float seconds = live;
    if (!headless) {
        // With frames of 0.00004 s, the first rounds to 0 and carries 0.00004; the second wants
        // 0.00008, gives 0.0001 and carries -0.00002.
        const float wanted = live + windowCarry_;
        seconds = std::round(wanted / kWindowTick) * kWindowTick;
        windowCarry_ = wanted - seconds;
    }
    // A window's clock keeps to the wall (a stalled or stopped window must not hold back the
    // night); a headless ride's to its frames.
    clockElapsed_ =
        headless_ ? clockElapsed_ + seconds
                  : std::chrono::duration<double>(std::chrono::steady_clock::now() - clockOrigin_).count();
    if (!riding_ || tooLong_) return seconds;
    if (replay_.frames.size() < Replay::kMaxFrames) {
        // The frame must exist before noteClock, whose reading is filed under it.
        replay_.frames.push_back({seconds, {}});
        noteClock();
    } else {
        stopKeeping("The ride is too long to keep as a replay");
    }
    return seconds;
}

// Keeps a reading only when the second differs from the last one kept, so at 60 frames a second
// about one frame in 60 carries one.
void ReplaySession::noteClock() {
    const std::int64_t now = LocalClock::toSeconds(rt_->device().clock().now());
    if (now == lastClock_) return;
    lastClock_ = now;
    keepEvent(ClockReading{now});
}

// Delivers the events of the frame whose time frameTime returned last, hence next_ - 1; before the
// first call there is nothing to deliver.
void ReplaySession::feed(Runtime& rt) {
    if (!playing_ || next_ == 0) return;
    for (const Replay::Event& e : replay_.frames[next_ - 1].events) {
        if (const auto* in = std::get_if<InputEvent>(&e)) {
            rt.input().apply(*in);
        } else if (const auto* a = std::get_if<ServiceAnswer>(&e)) {
            if (http_) http_->playAnswer(HttpResponse{a->ok, a->status, a->body, a->error});
        } else if (const auto* c = std::get_if<ClockReading>(&e)) {
            // The source counts from the ride's start: a start of 1000 and a reading of 1003 give
            // 3 seconds.
            clockElapsed_ = static_cast<double>(c->seconds - replay_.clock);
        } else if (runScript) {
            runScript(std::get<ScriptCall>(e));
        }
    }
}

void ReplaySession::script(const ScriptCall& call) {
    // Kept before it runs, so that whatever the call causes to be kept comes after it.
    if (!playing_) keepEvent(call);
    if (runScript) runScript(call);
}

// Poses beyond the limit are left out, but the ride itself goes on being kept.
void ReplaySession::notePose(const RiderPose& pose) {
    if (riding_ && !tooLong_ && replay_.poses.size() < Replay::kMaxPoses) replay_.poses.push_back(pose);
}

void ReplaySession::noteDistance(double distance) {
    if (riding_ && distance > replay_.distance) replay_.distance = distance;
}

// Reads the best ride at most once per ride; an empty list records that there was none. The
// reference holds until a ride begins or ends, when best_ is cleared.
const std::vector<RiderPose>& ReplaySession::rivalPoses() {
    if (playing_) return replay_.rival;
    rivalUsed_ = true;
    if (!best_) {
        std::optional<Replay> best = log_ ? store_->best(*log_) : std::nullopt;
        best_ = best ? std::move(best->poses) : std::vector<RiderPose>{};
    }
    return *best_;
}

bool ReplaySession::watch(const std::filesystem::path& file) {
    // A playback shows its ride already; the press that asked for this one is part of it.
    if (playing_ || !onWatch) return false;
    onWatch(file);
    return true;
}

// Shows the ride so far while it goes on. The rival and the blanking are applied to a copy,
// leaving the recording untouched.
bool ReplaySession::watchRide(Runtime& rt) {
    if (playing_ || !store_ || !riding_ || tooLong_ || replay_.frames.empty() || !onWatch) return false;
    Replay sofar = replay_;
    keepRival(sofar);
    hideIdentity(rt, sofar);
    const std::filesystem::path file = store_->folder() / "watching.fwr";
    try {
        saveReplay(sofar, file);
    } catch (const ReplayError& e) {
        rt.log().write(std::string("The ride cannot be shown: ") + e.what());
        return false;
    }
    // The file is removed as soon as watch returns, so onWatch must be done with it by then.
    const bool shown = watch(file);
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return shown;
}

// Ends the recording at the end of the run. A report without a numeric stats.distance counts as 0,
// which leaves the distance noted during the ride.
void ReplaySession::finish(Runtime& rt, const nlohmann::json& report) {
    rt.input().onFeed = nullptr;
    if (http_) http_->onAnswer = nullptr;
    if (!riding_) return;
    double distance = 0;
    const auto stats = report.find("stats");
    if (stats != report.end() && stats->is_object()) {
        const auto d = stats->find("distance");
        if (d != stats->end() && d->is_number()) distance = d->get<double>();
    }
    endRide(rt, distance);
}

// Keeps the ghost only if it was asked for, and no longer than the ride: 500 best poses beside a
// ride of 300 are cut to 300.
void ReplaySession::keepRival(Replay& ride) const {
    if (!rivalUsed_ || !best_) return;
    ride.rival.assign(best_->begin(), best_->begin() + static_cast<std::ptrdiff_t>(
                                                           std::min(best_->size(), ride.poses.size())));
}

void ReplaySession::endRide(Runtime& rt, double distance) {
    riding_ = false;
    if (playing_ || !store_ || tooLong_) return;
    if (distance > replay_.distance) replay_.distance = distance;
    // Written this way round so that a distance that is not a number is turned away along with
    // zero.
    if (!(replay_.distance > 0)) return;
    // The rival is copied before best_ is cleared, and the identity blanked before anything
    // reaches the disk.
    keepRival(replay_);
    hideIdentity(rt, replay_);
    try {
        // A failed write costs only this ride: it is reported and the program goes on.
        store_->keep(replay_, rt.log());
    } catch (const std::exception& e) {
        std::cerr << "freewheel: the ride was not kept: " << escapeInvalidUtf8(e.what()) << "\n";
    }
    replay_ = Replay{};
    best_.reset();
}

} // namespace fw
