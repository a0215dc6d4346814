#pragma once
// The base of the game's own components: the way to the shared run statistics (kept in the
// runtime's GameState), the listener for button presses, and one-line raisers of the sound,
// advert and leaderboard events.
#include <memory>
#include <string>
#include <string_view>

#include "engine/physics/RigidBody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "game/core/GameState.h"
#include "game/core/ToviEvents.h"

class Tovi : public fw::Component {
  public:
    /// The values every Tovi component shares for the life of the runtime (the ride's
    /// statistics among them).
    GameState& state() const { return GameState::of(runtime()); }

    // ---- the run statistics, read and written through any Tovi component ----------------
    int CoinCount() const { return state().coinCount; }
    void SetCoinCount(int v) { state().coinCount = v; }
    float DistanceCount() const { return state().distance; }
    void SetDistanceCount(float v) { state().distance = v; }
    float jumpCount() const { return state().JumpCount; }
    void SetJumpCount(float v) { state().JumpCount = v; }
    float stuntPlayTime() const { return state().StuntPlayTime; }
    void SetStuntPlayTime(float v) { state().StuntPlayTime = v; }

    /// This component's transform, cached.
    fw::Transform& thisTrans();
    /// The rigid body on this component's object, cached; nullptr when it has none.
    fw::RigidBody* rigidBody();

    // ---- lifecycle: derived components call these from their overrides -------------------
    void onActivate() override;   // subscribes OnButtonClick to buttonDown
    void onDeactivate() override; // removes it again

    /// Every press of a configurable button while active; sender is the button's object name.
    virtual void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) {}

    // ---- raisers ---------------------------------------------------------------------------
    static void PlayerSingleShotSound(std::string_view clipName);
    static void PlayLoopSpound(std::string_view clipName);
    static void StopLoopSpound(std::string_view clipName);
    /// Asks CheckIfVideoAvailable's handlers (if any) whether a rewarded video can be shown.
    bool IsVideoAdAvailable();
    void showADD();
    void ShowVideoReWard();
    void LoadScene(std::string_view sceneName);
    void LoadScene(int sceneNumber);
    static void SubmitScoreToLeaderBoard(int score);
    static void ShowLeaderBoard();

  private:
    void buttonDownHandler(const ToviSender& sender, const ToviEventArgs& args) {
        OnButtonClick(sender, args);
    }

    fw::ObjectRef thisTrans_P;
    fw::ComponentRef<fw::RigidBody> rigidBody_P;
};
