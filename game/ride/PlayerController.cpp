#include "game/ride/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/app/Noise.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"
#include "game/audio/LoopSounds.h"
#include "game/core/PrefKeys.h"
#include "game/host/Sorvo.h"
#include "game/host/Vibration.h"
#include "game/hud/INGameUI.h"
#include "game/ride/CameraControler.h"
#include "game/ride/InputController.h"

// Steeper pitch in either direction weakens the jump. Angles above 180 wrap to negative first: 330
// becomes -30, the divisor is 30 / 30 * 0.5 + 1 = 1.5, and a jumpHeight of 1 gives about 0.67. A
// level bike gets the full jumpHeight as its speed.
float PlayerController::jumpSpeedFor(float jumpHeight, float pitchDegrees) {
    float p = pitchDegrees;
    if (p > 180.0f) p -= 360.0f;
    return jumpHeight / (std::fabs(p) / 30.0f * 0.5f + 1.0f);
}

void PlayerController::onCreate() {
    InputControlScript = runtime().findObjectOfType<InputController>();
    if (RagdollBody) RagdollBody->setActive(false);
    // Infinity means no jump is under way: the elapsed time in physicsTick is then minus infinity,
    // so no landing sound plays.
    jumpStartTime = std::numeric_limits<float>::infinity();

    const int index = prefs().getInt(PrefKeys::PlayerIndex, 0);
    // A stored index outside the material list leaves the renderer's material as it is.
    if (CycleRenderer && index >= 0 && index < static_cast<int>(CycleMaterials.size()))
        CycleRenderer->setMaterial(CycleMaterials[static_cast<std::size_t>(index)].name);

    // 3.73 is what a button press stores: no saved position, keep the scene's start.
    const float x = prefs().getFloat(PrefKeys::X, 0);
    // With nothing stored x is 0, not the marker, so the rider is placed at x 0. The height of 5
    // lets it drop onto the track from above.
    if (x != PrefKeys::kNoSavedPosition) transform().setPosition({x, 5, 0});
}

void PlayerController::onStart() {
    SetStuntPlayTime(0);
    bikeRigidBody = gameObject().getComponent<fw::RigidBody>();
    camScript = runtime().findObjectOfType<CameraControler>();
    if (camScript) camScript->target = &gameObject();
}

// The handlers are bound to this object, so each one added here must also be removed in
// onDeactivate.
void PlayerController::onActivate() {
    Tovi::onActivate();
    ToviEvents::OnGameEnd.add<&PlayerController::OnGameEnd>(this);
    ToviEvents::OnGameStart.add<&PlayerController::OnGameStart>(this);
    ToviEvents::OnPlayerRespawn.add<&PlayerController::OnPlayerRespawn>(this);
    StopLoopSpound("cityAmbientSound");
}

void PlayerController::onDeactivate() {
    Tovi::onDeactivate();
    ToviEvents::OnGameEnd.remove<&PlayerController::OnGameEnd>(this);
    ToviEvents::OnGameStart.remove<&PlayerController::OnGameStart>(this);
    ToviEvents::OnPlayerRespawn.remove<&PlayerController::OnPlayerRespawn>(this);
}

void PlayerController::OnGameStart(const ToviSender&, const ToviEventArgs&) {
    currentPlayerState = playerStates::waitForTap;
    // A rider that came into the scene before the input controller did finds it now.
    if (!InputControlScript) InputControlScript = runtime().findObjectOfType<InputController>();
}

void PlayerController::OnGameEnd(const ToviSender&, const ToviEventArgs&) {
    // One crash at a time: the rider waiting at the save point cannot end the ride again.
    if (revivePending_) return;
    if (Sorvo::_instance) Sorvo::_instance->chongwan();
    Vibration::Rumble(runtime(), kCrashRumbleSeconds);
    maxSpeed = 0;
    revivePending_ = true;
    state().canJump = false;
    if (InputControlScript) InputControlScript->swipeUp = InputControlScript->swipeDown = false;
    // Without a save point there is nowhere to go back to: the ride can only be left.
    if (sevePoint) startRoutine(reviveCountdown(++reviveCount_));
}

// Passes false because the respawn event is already being raised; announcing it again from here
// would raise it a second time.
void PlayerController::OnPlayerRespawn(const ToviSender&, const ToviEventArgs&) {
    if (revivePending_) finishRevive(false);
}

void PlayerController::rideOn() {
    // Without a save point there is no revive to bring forward: the ride can only be left.
    if (revivePending_ && sevePoint) finishRevive(true);
}

void PlayerController::placeAtSavePoint() {
    const fw::Vec3 at = sevePoint->transform().position();
    if (fw::RigidBody* rb = bikeRigidBody.get()) {
        rb->setPosition(at);
        rb->setRotation(fw::quatFromEuler({0, 90, 0}));
        rb->setVelocity({0, 0, 0});
        rb->setAngularVelocity({0, 0, 0});
    } else {
        transform().setPosition(at);
    }
    if (CharacterCollider) CharacterCollider->setActive(true);
    ducking_ = false;
}

void PlayerController::restOnTrack() {
    restedForStill_ = true;
    fw::RigidBody* rb = bikeRigidBody.get();
    if (!rb) return;
    const fw::Vec3 at = transform().position();
    // The top of the highest ground below. Read from the ground's boxes, not the physics world:
    // a world that never stepped has not taken in the track laid since.
    std::optional<float> ground;
    for (fw::GameObject* o : runtime().findObjectsWithTag("GroundColliders"))
        for (auto* box : o->getComponentsInChildren<fw::BoxCollider>()) {
            float lo = std::numeric_limits<float>::max(), hi = -lo, top = -lo;
            const fw::Vec3 half = box->size * 0.5f;
            for (int corner = 0; corner < 8; ++corner) {
                const fw::Vec3 p = box->transform().transformPoint(
                    box->center + fw::Vec3(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                           corner & 4 ? half.z : -half.z));
                lo = std::min(lo, p.x);
                hi = std::max(hi, p.x);
                top = std::max(top, p.y);
            }
            if (at.x >= lo && at.x <= hi && top <= at.y + 0.5f && (!ground || top > *ground)) ground = top;
        }
    if (!ground) return;
    rb->setPosition({at.x, *ground, at.z});
    rb->setRotation(fw::quatFromEuler({0, 90, 0}));
    rb->setVelocity({0, 0, 0});
    rb->setAngularVelocity({0, 0, 0});
    if (camScript) camScript->Settle();
}

INGameUI* PlayerController::ingameUi() {
    fw::GameObject* ui = runtime().find("Ingame_UI");
    return ui ? ui->getComponent<INGameUI>() : nullptr;
}

fw::Routine PlayerController::reviveCountdown(int revive) {
    placeAtSavePoint();
    co_await fw::WaitSeconds{kReviveDelay};
    // The crash screens first offer their ways on (the video, the card's buttons).
    const fw::ComponentRef<INGameUI> hud = ingameUi();
    while (hud && revivePending_ && revive == reviveCount_ && !hud->rideMayGoOn())
        co_await fw::NextFrame{};
    if (revivePending_ && revive == reviveCount_) finishRevive(true);
}

void PlayerController::finishRevive(bool announce) {
    // Cleared before the event is raised below, so this object's own respawn handler finds nothing
    // pending and does not finish the revive twice.
    revivePending_ = false;
    // physicsTick switches gravity off while the rider waits without a save point.
    if (fw::RigidBody* rb = bikeRigidBody.get()) rb->useGravity = true;
    if (INGameUI* hud = ingameUi(); hud && hud->GameEndMenu) hud->GameEndMenu->setActive(false);
    maxSpeed = kRevivedMaxSpeed;
    log().write("两秒复活");
    if (announce && ToviEvents::OnPlayerRespawn.hasHandlers()) ToviEvents::OnPlayerRespawn.raise();
}

void PlayerController::followRideLoops() {
    const bool riding =
        currentPlayerState == playerStates::alive && !revivePending_ && time().timeScale() > 0;
    if (riding == rideLoopsOn_) return;
    rideLoopsOn_ = riding;
    for (const char* loop : {LoopSounds::gameplayBg, LoopSounds::CyclePedaling}) {
        if (riding)
            PlayLoopSpound(loop);
        else
            StopLoopSpound(loop);
    }
}

void PlayerController::setTrigger(std::string_view name) {
    if (PlayerAnim) PlayerAnim->setTrigger(name);
}

void PlayerController::frameTick() {
    fw::Input& in = input();
    // The world stopped before the ride began, while the rider was still dropping onto the track.
    if (currentPlayerState != playerStates::alive && time().timeScale() == 0 && !restedForStill_)
        restOnTrack();
    switch (currentPlayerState) {
    case playerStates::idle:
    case playerStates::dead:
        return;
    case playerStates::waitForTap:
        if (in.anyKey()) {
            currentPlayerState = playerStates::alive;
            followRideLoops();
            setTrigger("Pedal");
        }
        return;
    case playerStates::alive:
        break;
    }
    followRideLoops();

    // The riding prompt cheers a rider on: its cycle runs while he rides, not while he waits to come back.
    if (Sorvo::_instance) Sorvo::_instance->isbool2 = !revivePending_;

    if (transform().position().y < static_cast<float>(deathHeight)) {
        state().waitTimeForGameEndUI = 0;
        // Off the world there is nothing to ride on: the ride ends as at an obstacle.
        if (!revivePending_) ToviEvents::OnGameEnd.raise();
    }

    InputController* ic = InputControlScript.get();
    if (revivePending_) {
        // Presses while the rider waits to come back are no jumps and no ducks.
        if (ic) ic->swipeUp = ic->swipeDown = false;
    } else {
        if (in.actionDown(fw::Action::Jump) || (ic && ic->swipeUp)) {
            state().canJump = true;
            jumpAskedAt_ = static_cast<float>(time().timeSinceLevelLoad());
            if (ic) ic->swipeUp = false;
        }
        if (in.actionDown(fw::Action::Duck) || (ic && ic->swipeDown)) {
            if (ic) ic->swipeDown = false;
            PlayerSwipeDown();
        }
    }
    followDuck();

    if (bikeMeshTrans) {
        const float t = static_cast<float>(time().timeSinceLevelLoad());
        const float a = (2.0f * fw::perlinNoise(0, t) - 1.0f) * rotationNoise;
        bikeMeshTrans->transform().setLocalEulerAngles({a, 0, 0});
    }

    // A fixed step per frame: the wheels turn at the frame rate, paused or not.
    for (fw::ObjectRef& w : wheels)
        if (w) w->transform().rotate(fw::Vec3(0, 0, 1), 10.0f, fw::Space::Self);
}

void PlayerController::PlayerSwipeDown() {
    setTrigger("Duck");
    if (CharacterCollider) CharacterCollider->setActive(false);
    if (InputControlScript) InputControlScript->swipeDown = false;
    // Counted from the latest duck: a second bar close behind the first is ducked under too.
    ducking_ = true;
    duckUntil_ = static_cast<float>(time().timeSinceLevelLoad()) + kDuckTime;
    PlayerSingleShotSound("Down");
}

void PlayerController::followDuck() {
    if (!ducking_) return;
    if (static_cast<float>(time().timeSinceLevelLoad()) < duckUntil_ || input().action(fw::Action::Duck))
        return;
    ducking_ = false;
    if (CharacterCollider) CharacterCollider->setActive(true);
}

// Sets the gravity of the whole physics world, so other bodies under it change with the rider's
// rise and fall.
void PlayerController::setWorldGravity(float y) {
    if (fw::PhysicsWorld* world = fw::physicsOf(runtime())) world->setGravity({0, y, 0});
}

void PlayerController::physicsTick() {
    if (currentPlayerState != playerStates::alive) return;
    fw::RigidBody* rb = bikeRigidBody.get();
    if (!rb) return;
    const float t = static_cast<float>(time().timeSinceLevelLoad());

    fw::Vec3 v = rb->velocity();
    if (revivePending_) {
        // Waiting at the save point: no drive, no jump, only settling onto the wheels (held
        // entirely where there is no save point to stand at).
        v = {0, sevePoint ? std::min(v.y, 0.0f) : 0.0f, 0};
        rb->setVelocity(v);
        rb->setAngularVelocity({0, 0, 0});
        if (!sevePoint) rb->useGravity = false;
        if (backWheel) backWheel->motorTorque = 0;
        state().canJump = false;
    }
    currentVelocity = v;
    RigidbodyVelocityMag = glm::length(v);

    if (!revivePending_) {
        if (RigidbodyVelocityMag < static_cast<float>(maxSpeed)) {
            if (backWheel) backWheel->motorTorque = MovingSpeed * 1000.0f;
        } else if (std::fabs(v.y) > 1.0f) {
            rb->setVelocity({JumpMovingSpeed, v.y, 0});
        } else {
            rb->setVelocity({static_cast<float>(maxSpeed), v.y, 0});
        }
    }

    if (currentVelocity.y < -0.1f) {
        setWorldGravity(kFallingGravity);
        isBikeOnHeavyGravity = true;
    } else {
        setWorldGravity(kNormalGravity);
        isBikeOnHeavyGravity = false;
    }

    const bool backGrounded = backWheel && backWheel->isGrounded();
    const bool frontGrounded = frontWheel && frontWheel->isGrounded();

    if (t - jumpStartTime > 0.3f && backGrounded) {
        jumpStartTime = std::numeric_limits<float>::infinity();
        PlayerSingleShotSound("OnLanding");
    }

    if (state().canJump && backGrounded) {
        const float vy = jumpSpeedFor(jumpHeight, transform().localEulerAngles().x);
        MoveVector = {JumpMovingSpeed, vy, MoveVector.z};
        rb->setVelocity(MoveVector);
        // Equal and opposite pushes at the two wheels: no lift, only the nose comes up.
        if (frontWheel) rb->addForceAtPosition({0, kJumpForce, 0}, frontWheel->transform().position());
        rb->addForceAtPosition({0, -kJumpForce, 0}, backWheel->transform().position());
        PlayerSingleShotSound("Jump");
        jumpStartTime = t;
        // Only a jump that leaves the ground counts.
        SetJumpCount(jumpCount() + 1);
        state().canJump = false;
    }
    // A request that meets the back wheel in the air waits a moment for the landing.
    if (t - jumpAskedAt_ > kJumpBuffer) state().canJump = false;

    if (backGrounded || frontGrounded) {
        rb->angularDrag = 0.01f;
        rotationNoise = 20;
    } else {
        rb->angularDrag = onAirAngularDrag;
        rb->moveRotationTowards(fw::quatFromEuler({0, 90, 0}),
                                time().fixedDeltaTime() * onAirRestRotationSpeed);
        rotationNoise = 5;
    }

    if (camScript) camScript->FollowStep();

    SetDistanceCount(transform().position().x / 10.0f);
}

void PlayerController::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    // The labels follow the order of the enum's values, 0 to 3, and must change together with it.
    fw::enumField(f, "currentPlayerState", currentPlayerState, {"idle", "waitForTap", "alive", "dead"});
    f.field("backWheel", backWheel);
    f.field("frontWheel", frontWheel);
    f.field("maxSpeed", maxSpeed);
    f.field("deathHeight", deathHeight);
    f.field("MovingSpeed", MovingSpeed);
    f.field("JumpMovingSpeed", JumpMovingSpeed);
    f.field("jumpHeight", jumpHeight);
    f.field("MoveVector", MoveVector);
    f.field("onAirAngularDrag", onAirAngularDrag);
    f.field("bikeRigidBody", bikeRigidBody);
    f.field("camScript", camScript);
    f.field("onAirRestRotationSpeed", onAirRestRotationSpeed);
    f.field("RigidbodyVelocityMag", RigidbodyVelocityMag);
    f.field("currentVelocity", currentVelocity);
    f.field("rotationNoise", rotationNoise);
    f.field("PlayerAnim", PlayerAnim);
    f.field("InputControlScript", InputControlScript);
    f.field("CharacterCollider", CharacterCollider);
    f.field("RagdollBody", RagdollBody);
    f.field("isBikeOnHeavyGravity", isBikeOnHeavyGravity);
    f.field("CycleMaterials", fw::AssetKind::Material, CycleMaterials);
    f.field("CycleRenderer", CycleRenderer);
    f.field("wheels", wheels);
    f.field("bikeMeshTrans", bikeMeshTrans);
    f.field("sevePoint", sevePoint);
    f.field("go", go);
    f.field("isbool", isbool);
    f.field("JumpingValue", JumpingValue);
    f.field("PlayerBody", PlayerBody);
    f.field("tra", tra);
    f.method("PlayerSwipeDown", [this](std::string_view) { PlayerSwipeDown(); });
}
