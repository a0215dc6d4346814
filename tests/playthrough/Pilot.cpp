/*
 * Rides in a player's place and keeps a record of what happened. afterInput runs per frame: it
 * releases what the last frame pressed, samples the object count, reads the crash screens and then
 * lets fly start the ride, jump or duck. OnGameEnd opens a crash entry, which watchCrashScreens
 * fills in over the following frames. sceneSwitched clears what belongs to one scene, while the
 * shared record runs on across scenes. Each press is also written down as a script line.
 */
#include "Pilot.h"

#include <algorithm>
#include <cstdio>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiText.h"
#include "game/core/PrefKeys.h"
#include "game/core/Tovi.h"
#include "game/ride/PlayerController.h"

namespace playthrough {

namespace {

// Where the pilot acts before an obstacle (units of track): the same lead a careful player takes.
constexpr float kJumpFrom = 4.5f, kJumpUntil = 0.8f, kDuckFrom = 4.5f;

// A missing object or text component gives an empty string, the same as a blank text.
std::string textOf(fw::Runtime& rt, const std::string& path) {
    fw::GameObject* o = rt.find(path);
    auto* t = o ? o->getComponent<fw::UiText>() : nullptr;
    return t ? t->text : std::string();
}

PlayerController* riderOf(fw::Runtime& rt) {
    fw::GameObject* o = rt.findWithTag("Player");
    return o ? o->getComponent<PlayerController>() : nullptr;
}

} // namespace

// The event holds a pointer to this pilot, so the destructor must remove the same handler.
Pilot::Pilot(PilotOptions options, std::shared_ptr<Record> record)
    : options_(std::move(options)), record_(std::move(record)) {
    ToviEvents::OnGameEnd.add<&Pilot::OnGameEnd>(this);
}

Pilot::~Pilot() {
    ToviEvents::OnGameEnd.remove<&Pilot::OnGameEnd>(this);
}

// The event hands over no runtime, so the one kept by afterInput is used, and an end that comes
// before the first afterInput is not recorded.
void Pilot::OnGameEnd(const ToviSender&, const ToviEventArgs&) {
    if (!rt_) return;
    Crash c;
    c.at = rt_->time().unscaledTime();
    c.distance = GameState::of(*rt_).distance;
    c.coins = GameState::of(*rt_).coinCount;
    if (PlayerController* p = riderOf(*rt_)) c.riderX = p->transform().position().x;
    c.walletBefore = rt_->prefs().getInt(PrefKeys::TotalCurrency, 0);
    record_->crashes.push_back(c);
}

// Gives startShown one entry per scene entered, and restarts the obstacle numbering that lateFor
// refers to.
void Pilot::sceneSwitched(fw::Runtime&) {
    ++record_->scenesEntered;
    record_->startShown.push_back(false);
    sceneFrames_ = 0;
    waitingFrames_ = 0;
    counted_.clear();
    reactedTo_ = {};
    ignored_ = {};
}

void Pilot::afterInput(fw::Runtime& rt) {
    rt_ = &rt;
    ++frame_;
    for (fw::Key k : release_)
        rt.input().releaseKey(k);
    release_.clear();
    if (releasePointer_) {
        rt.input().pointerRelease({640, 300});
        releasePointer_ = false;
    }
    // Only every 30th frame is sampled, so a shorter peak between two samples can go unseen.
    if (frame_ % 30 == 0) {
        std::size_t n = 0;
        rt.forEachObject([&](fw::GameObject&) { ++n; });
        record_->mostObjects = std::max(record_->mostObjects, n);
    }
    watchCrashScreens(rt);
    fly(rt);
}

void Pilot::watchCrashScreens(fw::Runtime& rt) {
    const bool card = rt.find("Ingame_UI/GameEndMenu") != nullptr;
    record_->cardEverShown = record_->cardEverShown || card;
    if (record_->crashes.empty()) return;
    // Only the latest crash is updated; earlier entries stay as they were when the next one was
    // added.
    Crash& c = record_->crashes.back();
    if (rt.find("Ingame_UI/WatchVideoMenu")) c.offerShown = true;
    // Taken once, on the first frame the PlayAgain button is found, so the texts and the wallet
    // are those of that moment and later changes do not reach the record.
    if (!c.buttonsShown && rt.find("Ingame_UI/GameEndMenu/Card/buttonGroup/PlayAgain")) {
        c.buttonsShown = true;
        c.buttonsAt = rt.time().unscaledTime();
        c.cardDistance = textOf(rt, "Ingame_UI/GameEndMenu/Card/Distancetext");
        c.cardBest = textOf(rt, "Ingame_UI/GameEndMenu/Card/BestDistanceText");
        c.cardEarned = textOf(rt, "Ingame_UI/GameEndMenu/Card/EarnedRow/EarnedCoins");
        c.walletAtButtons = rt.prefs().getInt(PrefKeys::TotalCurrency, 0);
    }
    // A negative revivedAt means not revived yet; the first frame that finds the HUD sets it.
    if (c.revivedAt < 0 && rt.find("Ingame_UI/HUD")) c.revivedAt = rt.time().unscaledTime();
    if (c.revivedAt >= 0)
        if (PlayerController* p = riderOf(rt))
            c.passedBeyond = std::max(c.passedBeyond, p->transform().position().x - c.riderX);
}

// The tutorial's bar is filled by taps; after it (or at once after a restart) one touch starts
// the rider. The pilot only steps in when the script has not done it within a second.
void Pilot::note(fw::Runtime& rt, const char* what) {
    // A script line acts on the first frame at or after its time: just before this frame's.
    char line[64];
    // At 12.340 s a press of S is written as "12.339 key S".
    std::snprintf(line, sizeof line, "%.3f %s\n", rt.time().unscaledTime() - 0.001, what);
    record_->script += line;
}

void Pilot::startTheRide(fw::Runtime& rt, PlayerController& rider) {
    ++sceneFrames_;
    const bool tutorial = rt.find("Ingame_UI/TutorialMenu/TutorialPanel") != nullptr;
    fw::GameObject* prompt = rt.find("Sorvo/guliText");
    // The list is empty until the first sceneSwitched, and back() on an empty vector is undefined.
    if (!record_->startShown.empty() && (tutorial || prompt)) record_->startShown.back() = true;
    // An idle rider is tapped only while the tutorial panel is up; one waiting for a tap is tapped
    // either way.
    if (rider.currentPlayerState != playerStates::waitForTap && !tutorial) return;
    // Both tests must pass, so the first tap falls on waiting frame 72, the first multiple of 18
    // from 60 on, followed by 90, 108 and so on.
    if (++waitingFrames_ < 60 || waitingFrames_ % 18 != 0) return;
    rt.input().pointerPress({640, 300});
    releasePointer_ = true;
    note(rt, "tap 640 300");
}

// Picks the obstacle on the road whose near edge has the smallest x. out is meaningful only when
// this returns true.
bool Pilot::nextObstacle(fw::Runtime& rt, float x, Obstacle& out) {
    bool found = false;
    for (fw::GameObject* o : rt.findObjectsWithTag("Obstacle")) {
        auto* box = o->getComponent<fw::BoxCollider>();
        if (!box) continue;
        const fw::Vec3 centre = o->transform().transformPoint(box->center);
        // The half size is scaled but not turned, so the edges computed from it hold for boxes
        // lined up with the track.
        const fw::Vec3 half = box->size * o->transform().lossyScale() * 0.5f;
        // An obstacle stays current until the rider is 1 unit past its far edge: one ending at x
        // 50 is dropped beyond 51. Until then the one after it is not acted on.
        if (centre.x + half.x + 1.0f < x) continue; // behind
        if (std::abs(centre.z) > 3.0f) continue;    // scenery, off the road
        if (found && centre.x - half.x >= out.x0) continue;
        // Overhead means that the underside is more than 0.5 above the object's own origin. With
        // the origin at 0, a box centred at 2 with half height 0.8 has its underside at 1.2 and is
        // ducked under.
        out = {o, centre.x - half.x, centre.x + half.x,
               centre.y - half.y > o->transform().position().y + 0.5f};
        found = true;
    }
    return found;
}

void Pilot::fly(fw::Runtime& rt) {
    PlayerController* p = riderOf(rt);
    if (!p) return;
    const fw::Vec3 at = p->transform().position();
    // These two extremes are recorded even when the pilot is set not to react.
    record_->lowestRider = std::min(record_->lowestRider, at.y);
    record_->furthestX = std::max(record_->furthestX, at.x);
    if (options_.react &&
        (p->currentPlayerState == playerStates::waitForTap || p->currentPlayerState == playerStates::idle))
        startTheRide(rt, *p);
    if (!options_.react || p->currentPlayerState != playerStates::alive || p->revivePending()) return;

    Obstacle o;
    if (!nextObstacle(rt, at.x, o)) return;
    // The same obstacle comes back frame after frame, so it is counted only when first seen in
    // this scene.
    if (std::none_of(counted_.begin(), counted_.end(),
                     [&](const fw::ObjectRef& r) { return r.get() == o.object.get(); })) {
        counted_.push_back(o.object);
        ++record_->obstaclesMet;
        // The size just after the push is the obstacle's number from 1, so a 2 in lateFor picks
        // the second one met in each scene.
        if (options_.lateFor.count(static_cast<int>(counted_.size()))) {
            ignored_ = o.object;
            crashesWhenIgnored_ = record_->crashes.size();
        }
    }
    // Too late for it: the rider meets it. Once revived, the next approach is in time.
    if (ignored_ && ignored_ == o.object && record_->crashes.size() == crashesWhenIgnored_) return;
    fw::Input& in = rt.input();
    // Jumps are asked for only on the ground and within the window: for an obstacle starting at x
    // 50, between 45.5 and 49.2. A duck has no such far limit.
    const bool grounded = p->backWheel && p->backWheel->isGrounded();
    if (o.overhead) {
        // Ducks once per obstacle, because reactedTo_ then holds it and blocks a second press.
        if (!(reactedTo_ == o.object) && at.x > o.x0 - kDuckFrom) {
            in.pressKey(fw::Key::S);
            release_.push_back(fw::Key::S);
            note(rt, "key S");
            reactedTo_ = o.object;
        }
    } else if (at.x > o.x0 - kJumpFrom && at.x < o.x0 - kJumpUntil && grounded && frame_ % 2 == 0) {
        // Asks again until the jump happens (a request in the air is dropped).
        in.pressKey(fw::Key::Space);
        // The next afterInput releases the key, and jumping on even frames only leaves a frame in
        // between, so each request is a new press and not one long hold.
        release_.push_back(fw::Key::Space);
        note(rt, "key Space");
        reactedTo_ = o.object;
    }
}

} // namespace playthrough
