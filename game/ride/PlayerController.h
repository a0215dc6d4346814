#pragma once
// Drives the rider on the bicycle: waits for the first touch, pedals the back wheel up to the
// speed cap, jumps and ducks on request, falls faster than it rises, steadies the bike in the
// air, feeds the run statistics, and after a crash brings the rider back to the last save point.
#include <limits>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Handles.h"
#include "game/core/RideResumer.h"
#include "game/core/Tovi.h"
#include "game/ride/CameraControler.h"
#include "game/ride/InputController.h"

class INGameUI;

enum class playerStates { idle = 0, waitForTap = 1, alive = 2, dead = 3 };

class PlayerController : public Tovi, public RideResumer {
  public:
    static constexpr float kNormalGravity = -9.81f;
    static constexpr float kFallingGravity = -29.81f;
    static constexpr float kJumpForce = 31000.0f;
    static constexpr int kRevivedMaxSpeed = 15;
    static constexpr float kReviveDelay = 5.0f;
    static constexpr float kDuckTime = 0.9f;
    // A jump asked for this shortly before the back wheel lands is taken on landing.
    static constexpr float kJumpBuffer = 0.1f;
    static constexpr double kCrashRumbleSeconds = 0.4; // a pad's rumble when the ride ends at an obstacle

    playerStates currentPlayerState = playerStates::idle;
    fw::ComponentRef<fw::WheelCollider> backWheel;
    fw::ComponentRef<fw::WheelCollider> frontWheel;
    int maxSpeed = 15;
    int deathHeight = -3;
    float MovingSpeed = 5;
    float JumpMovingSpeed = 4;
    float jumpHeight = 1;
    fw::Vec3 MoveVector{0, 0, 0};
    float onAirAngularDrag = 10;
    fw::ComponentRef<fw::RigidBody> bikeRigidBody;
    fw::ComponentRef<CameraControler> camScript;
    float onAirRestRotationSpeed = 6;
    float RigidbodyVelocityMag = 0;
    fw::Vec3 currentVelocity{0, 0, 0};
    float rotationNoise = 20;
    fw::ComponentRef<fw::Animator> PlayerAnim;
    fw::ComponentRef<InputController> InputControlScript;
    fw::ObjectRef CharacterCollider;
    fw::ObjectRef RagdollBody;
    // A jump request waiting for the next physics tick is GameState::canJump, one flag shared by
    // every rider controller.
    bool isBikeOnHeavyGravity = false;
    std::vector<fw::AssetRef> CycleMaterials;
    fw::ComponentRef<fw::MeshRenderer> CycleRenderer;
    std::vector<fw::ObjectRef> wheels;
    fw::ObjectRef bikeMeshTrans;
    fw::ObjectRef sevePoint;
    float jumpStartTime = std::numeric_limits<float>::infinity();
    fw::ObjectRef go;
    bool isbool = false;
    float JumpingValue = 0;
    fw::ObjectRef PlayerBody;
    fw::ObjectRef tra;

    void onCreate() override;
    void onStart() override;
    void onActivate() override;
    void onDeactivate() override;
    void frameTick() override;
    void physicsTick() override;

    void OnGameStart(const ToviSender& sender, const ToviEventArgs& args);
    void OnGameEnd(const ToviSender& sender, const ToviEventArgs& args);
    /// The ride goes on now (a watched video): a pending revive happens at once.
    void OnPlayerRespawn(const ToviSender& sender, const ToviEventArgs& args);
    /// A player's "ride on" on the crash screens: a pending revive at the save point happens now.
    void rideOn() override;
    /// Between a crash and the revive: the rider waits at the save point, still and untouchable.
    bool revivePending() const { return revivePending_; }
    /// The duck: the body collider is off for a moment so that overhead bars pass. Another duck
    /// on the way lengthens it, and so does holding the duck key.
    void PlayerSwipeDown();

    /// The vertical speed of a jump for a bike pitched by `pitchDegrees` (any sign, [0, 360) too).
    static float jumpSpeedFor(float jumpHeight, float pitchDegrees);

    void describe(fw::FieldVisitor& f) override;

  private:
    fw::Routine reviveCountdown(int revive);
    /// Back at the save point, upright and at rest.
    void placeAtSavePoint();
    /// Upright and at rest on the ground below, the camera behind: the world stopped before
    /// the ride began (a play-time board from the start), and this is what stands behind it.
    void restOnTrack();
    /// The end of a revive: the card goes, the cap comes back; `announce` tells the HUD.
    void finishRevive(bool announce);
    // The ride's screens, looked up when a revive needs them (they may come and go).
    INGameUI* ingameUi();
    void setWorldGravity(float y);
    void setTrigger(std::string_view name);
    /// The ride's own loops (pedalling, tyres) sound only while the rider rides: not before the
    /// first touch, not paused, not while waiting to come back after a crash.
    void followRideLoops();

    /// The duck ends once its time is up and the duck key is let go.
    void followDuck();

    bool revivePending_ = false;
    bool restedForStill_ = false;
    bool rideLoopsOn_ = false;
    bool ducking_ = false;
    float duckUntil_ = 0;   // level time at which the latest duck's time is up
    float jumpAskedAt_ = 0; // level time of the pending jump request
    int reviveCount_ = 0;   // tells a countdown whether its revive already happened
};
