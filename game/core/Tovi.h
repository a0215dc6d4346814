#pragma once
// The base of the game's own components: the shared run statistics, the listener for button
// presses, and one-line raisers of the sound, advert and leaderboard events.
#include <memory>
#include <string>
#include <string_view>

#include "engine/physics/RigidBody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "game/core/ToviEvents.h"


class Tovi : public fw::Component {
public:
    // ---- class-wide values: one copy for the whole process ------------------------------
    static inline bool GameRestart = false;
    static inline float PlayerHealth = 0;
    static inline bool Reverse = false;
    static inline int BounsCoins = 0;
    static inline int waitTimeForGameEndUI = 2;
    static inline fw::ObjectRef PlayerTrans;
    static inline int coinCount = 0;
    static inline float distance = 0;
    static inline float JumpCount = 0;
    static inline float StuntPlayTime = 0;
    static inline bool isVideoADDAvailable = false;

    // ---- the run statistics, read and written through any Tovi component ----------------
    int CoinCount() const { return coinCount; }
    void SetCoinCount(int v) const { coinCount = v; }
    float DistanceCount() const { return distance; }
    void SetDistanceCount(float v) const { distance = v; }
    float jumpCount() const { return JumpCount; }
    void SetJumpCount(float v) const { JumpCount = v; }
    float stuntPlayTime() const { return StuntPlayTime; }
    void SetStuntPlayTime(float v) const { StuntPlayTime = v; }

    /// This component's transform, cached.
    fw::Transform& thisTrans();
    /// The rigid body on this component's object, cached; nullptr when it has none.
    fw::RigidBody* rigidBody();

    // ---- lifecycle: derived components call these from their overrides -------------------
    void onActivate() override;    // subscribes OnButtonClick to buttonDown
    void onDeactivate() override;  // removes it again

    /// Every press of a configurable button while active; sender is the button's object name.
    virtual void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) {}

    // ---- raisers ---------------------------------------------------------------------------
    static void PlayerSingleShotSound(std::string_view clipName);
    static void PlayLoopSpound(std::string_view clipName);
    static void StopLoopSpound(std::string_view clipName);
    /// Asks CheckIfVideoAvailable's handlers (if any) whether a rewarded video can be shown.
    static bool IsVideoAdAvailable();
    void showADD();
    void ShowVideoReWard();
    void LoadScene(std::string_view sceneName);
    void LoadScene(int sceneNumber);
    static void SubmitScoreToLeaderBoard(int score);
    static void ShowLeaderBoard();

private:
    void buttonDownHandler(const ToviSender& sender, const ToviEventArgs& args) { OnButtonClick(sender, args); }

    fw::ObjectRef thisTrans_P;
    fw::ComponentRef<fw::RigidBody> rigidBody_P;
};
