#pragma once
// A player for whole rides run by the program itself: it watches the scene as the screen shows
// it and acts as a player's hands do (keys and touches into the input); the card's and the
// offer's buttons are left to the script. It jumps each hurdle and ducks each bar that the track creators
// lay, from the obstacles' own colliders, and notes what a player would see of the crash screens.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Handles.h"
#include "engine/scene/System.h"
#include "game/core/ToviEvents.h"

class PlayerController;

namespace playthrough {

/// One crash as the player met it.
struct Crash {
    double at = 0;      // unscaled seconds since start
    float distance = 0; // the ride's distance when it happened
    float riderX = 0;
    int coins = 0; // the ride's coins so far
    int walletBefore = 0;
    // The card when its buttons came up ("" if it never did).
    std::string cardDistance, cardBest, cardEarned;
    int walletAtButtons = 0;
    bool buttonsShown = false;
    double buttonsAt = -1;
    bool offerShown = false;
    double revivedAt = -1;  // when the ride went on (the HUD back)
    float passedBeyond = 0; // how far the rider got after the revive
};

struct Record {
    std::vector<Crash> crashes;
    int scenesEntered = 0;
    int obstaclesMet = 0;
    std::size_t mostObjects = 0;
    float lowestRider = 1e9f;
    float furthestX = -1e9f;
    bool cardEverShown = false;
    std::vector<bool> startShown; // per scene entry: the tutorial or the start prompt came up
    std::string script;           // what the pilot did, as input script lines
};

struct PilotOptions {
    std::set<int> lateFor; // ordinal numbers (1 = first) of obstacles reacted to late, once
    bool react = true;     // false: the rider is left alone
};

class Pilot : public fw::System {
  public:
    Pilot(PilotOptions options, std::shared_ptr<Record> record);
    ~Pilot() override;

    void afterInput(fw::Runtime& rt) override;
    void sceneSwitched(fw::Runtime& rt) override;

    void OnGameEnd(const ToviSender& sender, const ToviEventArgs& args);

  private:
    struct Obstacle {
        fw::ObjectRef object;
        float x0 = 0, x1 = 0;
        bool overhead = false;
    };
    void fly(fw::Runtime& rt);
    void watchCrashScreens(fw::Runtime& rt);
    void startTheRide(fw::Runtime& rt, PlayerController& rider);
    void note(fw::Runtime& rt, const char* what);
    bool nextObstacle(fw::Runtime& rt, float x, Obstacle& out);

    PilotOptions options_;
    std::shared_ptr<Record> record_;
    fw::Runtime* rt_ = nullptr;
    std::vector<fw::Key> release_;
    fw::ObjectRef reactedTo_;            // the obstacle the last jump or duck was for
    fw::ObjectRef ignored_;              // the obstacle reacted to late
    std::vector<fw::ObjectRef> counted_; // obstacles numbered so far, in the order met
    std::size_t crashesWhenIgnored_ = 0;
    bool releasePointer_ = false;
    int waitingFrames_ = 0; // frames the rider has waited for a touch
    int sceneFrames_ = 0;
    int frame_ = 0;
};

} // namespace playthrough
