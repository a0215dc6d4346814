// The rider controller's rules: start, jumps, speed cap, gravity, landing, duck, revive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "RideFixture.h"
#include "engine/prefs/Preferences.h"
#include "game/core/PrefKeys.h"
#include "game/hud/INGameUI.h"
#include "game/ride/RiderPose.h"

using namespace ridetest;

namespace {

// Drives the rider controller through whole rides and through single physics ticks and checks its
// rules. A ride goes from idle through waitForTap on the game start to alive on a touch, and a
// crash holds the rider until it is revived. Input is read once a frame and leaves a request in
// the game state, which a later physics step takes, so many tests let some frames pass between a
// press and its effect. Tests that call physicsTick directly see what the controller sets before
// the physics moves anything.
class PlayerControllerTest : public RideFixture {
  protected:
    // A frame of 1/60 s does not always hold a physics step of 0.02 s.
    void untilJumpTaken() {
        // Three frames are 0.05 s and so hold at least two physics steps. The controller clears
        // canJump when it deals with the request, which ends the loop early.
        for (int i = 0; i < 3 && GameState::of(rt).canJump; ++i)
            frame();
    }
};

// The divisor is the angle from level divided by 60, plus 1. An angle above 180 is measured the
// short way round: 330 counts as 30, giving 6 / 1.5 = 4, and 181 counts as 179.
TEST(JumpSpeed, SteeperBikesJumpLower) {
    struct Case {
        float pitch, expected;
    };
    // jumpHeight 6: 30 degrees either way divides by 1.5, 60 by 2; angles come in [0, 360).
    const Case cases[] = {{0, 6},  {30, 4},  {330, 4},        {-30, 4},
                          {60, 3}, {300, 3}, {180, 6 / 4.0f}, {181, 6 / (179 / 60.0f + 1)}};
    for (const Case& c : cases)
        EXPECT_NEAR(PlayerController::jumpSpeedFor(6, c.pitch), c.expected, 1e-5f) << "pitch " << c.pitch;
}

TEST_F(PlayerControllerTest, StartPositionComesFromX) {
    struct Case {
        const char* what;
        bool write;
        float x;
        fw::Vec3 expected;
    };
    // A missing value reads as 0 and is used like a saved one, which puts the rider at x 0 and
    // height 5. The special "no saved position" value is what keeps the rider where the scene
    // placed it.
    const Case cases[] = {{"missing", false, 0, {0, 5, 0}},
                          {"no saved position", true, PrefKeys::kNoSavedPosition, {7, 0.5f, 0}},
                          {"a save point", true, 42.5f, {42.5f, 5, 0}}};
    for (const Case& c : cases) {
        // The preferences outlive the rider of one round, so they are cleared before the next
        // case.
        rt.prefs().deleteAll();
        if (c.write) rt.prefs().setFloat(PrefKeys::X, c.x);
        Rider r = rider({7, 0.5f, 0});
        EXPECT_EQ(r.root->transform().position(), c.expected) << c.what;
        rt.destroy(*r.root);
        frame();
    }
}

TEST_F(PlayerControllerTest, WaitsForATouchAfterTheStart) {
    ground();
    inputController();
    Rider r = rider();
    EventCounter loops(ToviEvents::PlayLoopSound);
    tap();
    EXPECT_EQ(r.controller->currentPlayerState, playerStates::idle) << "a tap before the start does nothing";

    ToviEvents::OnGameStart.raise();
    EXPECT_EQ(r.controller->currentPlayerState, playerStates::waitForTap);
    // Waiting has no time limit: a second later the rider is still in the same state and the wheel
    // gets no torque.
    rt.runFor(1);
    EXPECT_EQ(r.controller->currentPlayerState, playerStates::waitForTap);
    EXPECT_EQ(r.back->motorTorque, 0) << "no drive before the touch";

    frame([](fw::Input& in) { in.pressKey(fw::Key::A); });
    EXPECT_EQ(r.controller->currentPlayerState, playerStates::alive);
    EXPECT_EQ(loops.senders, (std::vector<std::string>{"gameplayBg", "CyclePedaling"}));
}

TEST_F(PlayerControllerTest, PedalAndDuckReachTheAnimator) {
    ground();
    inputController();
    Rider r = rider();
    auto& sitting = rt.createObject("Sitting", &r.mesh->transform());
    auto& crouched = rt.createObject("Crouched", &r.mesh->transform());
    // Switched off while the animator and the poses are wired up, so that the components find them
    // in place when the object comes on again.
    r.root->setActive(false);
    auto* anim = r.root->addComponent<fw::Animator>();
    auto* pose = r.root->addComponent<RiderPose>();
    pose->pedalPose = &sitting;
    pose->duckPose = &crouched;
    r.controller->PlayerAnim = anim;
    r.root->setActive(true);
    frame();
    EXPECT_TRUE(sitting.activeSelf());
    EXPECT_FALSE(crouched.activeSelf());

    ToviEvents::OnGameStart.raise();
    tap();
    EXPECT_EQ(anim->lastTrigger(), "Pedal");
    key(fw::Key::S);
    const double duckedAt = rt.time().time();
    EXPECT_EQ(anim->lastTrigger(), "Duck");
    EXPECT_FALSE(sitting.activeSelf());
    EXPECT_TRUE(crouched.activeSelf());
    // The duck lasts 0.9 s. The checks at 0.85 and 0.95 sit about three frames to either side of
    // its end.
    while (rt.time().time() - duckedAt < 0.85)
        frame();
    EXPECT_TRUE(crouched.activeSelf()) << "down as long as the body collider is off";
    while (rt.time().time() - duckedAt < 0.95)
        frame();
    EXPECT_TRUE(sitting.activeSelf());
    EXPECT_FALSE(crouched.activeSelf());
}

TEST_F(PlayerControllerTest, SpeedControlDrivesBelowTheCapAndClampsAtIt) {
    Rider r = ridingRider();
    struct Case {
        fw::Vec3 v;
        bool driven;
        fw::Vec3 after;
    };
    const float jump = r.controller->JumpMovingSpeed;
    // The cap compares the whole velocity, not just x: {2, 16, 0} has a length of about 16.1 and
    // is treated as too fast. Above the cap, vy decides what happens to x: up to 1 either way it
    // is cut to 15, beyond that it becomes the jump's forward speed. vy itself is left alone.
    const Case cases[] = {
        {{14.9f, 0, 0}, true, {14.9f, 0, 0}},
        {{15, 0, 0}, false, {15, 0, 0}}, // exactly at the cap: clamped, not driven
        {{20, 0.5f, 0}, false, {15, 0.5f, 0}},
        {{18, -1, 0}, false, {15, -1, 0}},   // |vy| = 1 still counts as on the ground
        {{20, -5, 0}, false, {jump, -5, 0}}, // clearly airborne: the jump's forward speed
        {{2, 16, 0}, false, {jump, 16, 0}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that torque left by the case before cannot pass for drive.
        r.back->motorTorque = 0;
        r.body->setVelocity(c.v);
        r.controller->physicsTick();
        EXPECT_EQ(r.back->motorTorque, c.driven ? r.controller->MovingSpeed * 1000 : 0)
            << c.v.x << "," << c.v.y;
        const fw::Vec3 v = r.body->velocity();
        EXPECT_NEAR(v.x, c.after.x, 1e-4f);
        EXPECT_NEAR(v.y, c.after.y, 1e-4f);
        EXPECT_NEAR(v.z, 0, 1e-4f);
    }
}

TEST_F(PlayerControllerTest, RidingOnFlatGroundSettlesAtTheCap) {
    Rider r = ridingRider();
    // Five seconds leave time to reach the cap and settle there, where driving below 15 and
    // clamping at it take turns.
    rt.runFor(5);
    const fw::Vec3 v = r.body->velocity();
    EXPECT_NEAR(v.x, 15, 0.5f);
    EXPECT_NEAR(v.y, 0, 0.3f);
    EXPECT_NEAR(r.root->transform().position().z, 0, 1e-4f);
    // Measured before the step moves the rider: one step behind.
    EXPECT_NEAR(GameState::of(rt).distance, r.root->transform().position().x / 10, 15 * 0.02f / 10 + 1e-3f);
    EXPECT_TRUE(r.back->isGrounded());
    EXPECT_TRUE(r.front->isGrounded());
}

TEST_F(PlayerControllerTest, GravityIsHeavyOnlyWhileFalling) {
    Rider r = ridingRider();
    struct Case {
        float vy, gravity;
    };
    // The switch lies just below -0.1: that value still has normal gravity and -0.2 has the heavy
    // one. Rising and level riding stay normal, so a jump goes up under -9.81 and comes down under
    // -29.81.
    const Case cases[] = {{-0.2f, -29.81f}, {-0.1f, -9.81f}, {0, -9.81f}, {4, -9.81f}, {-12, -29.81f}};
    for (const Case& c : cases) {
        r.body->setVelocity({5, c.vy, 0});
        r.controller->physicsTick();
        EXPECT_FLOAT_EQ(world().gravity().y, c.gravity) << "vy " << c.vy;
        EXPECT_EQ(r.controller->isBikeOnHeavyGravity, c.gravity < -10) << "vy " << c.vy;
    }
}

TEST_F(PlayerControllerTest, AFallAcceleratesAtTheHeavyGravity) {
    // No ground: after the first step the rider falls under -29.81.
    inputController();
    // Without this value the missing x would put the rider at height 5 instead of the 100 it needs
    // for a long fall.
    rt.prefs().setFloat(PrefKeys::X, PrefKeys::kNoSavedPosition);
    Rider r = rider({0, 100, 0});
    ToviEvents::OnGameStart.raise();
    frame([](fw::Input& in) { in.pressKey(fw::Key::A); });
    const float v0 = r.body->velocity().y;
    rt.runFor(1.0);
    const float dv = r.body->velocity().y - v0;
    // One second at -29.81 changes the speed by that amount. One physics step more or less is
    // worth about 0.6, which the margin of 1 covers.
    EXPECT_NEAR(dv, -29.81f, 1.0f);
    EXPECT_TRUE(r.controller->isBikeOnHeavyGravity);
}

TEST_F(PlayerControllerTest, AJumpSetsTheVelocityAndLiftsTheNose) {
    Rider r = ridingRider();
    rt.runFor(3);
    EventCounter sounds(ToviEvents::PlaySingleShotSound);
    frame([](fw::Input& in) { in.pressKey(fw::Key::Space); });
    // The press just leaves a request. The velocity, the count and the sound follow in the physics
    // step that takes it.
    EXPECT_TRUE(GameState::of(rt).canJump);
    EXPECT_FLOAT_EQ(GameState::of(rt).JumpCount, 0) << "counted when it leaves the ground";
    frame([](fw::Input& in) { in.releaseKey(fw::Key::Space); });
    untilJumpTaken();
    EXPECT_FALSE(GameState::of(rt).canJump);
    EXPECT_FLOAT_EQ(GameState::of(rt).JumpCount, 1);
    EXPECT_NEAR(r.controller->MoveVector.x, r.controller->JumpMovingSpeed, 1e-5f);
    // jumpHeight is used as the upward speed, not as a height to be reached.
    EXPECT_NEAR(r.controller->MoveVector.y, r.controller->jumpHeight, 0.05f) << "flat ground: the full jump";
    EXPECT_EQ(sounds.senders, std::vector<std::string>{"Jump"});
    EXPECT_FLOAT_EQ(r.controller->jumpStartTime, static_cast<float>(rt.time().timeSinceLevelLoad()));

    // The opposite pushes at the wheels turn the nose up (a negative pitch about the bike's right).
    float lowestPitch = 0;
    for (int i = 0; i < 20; ++i) {
        frame();
        float p = r.root->transform().eulerAngles().x;
        // Angles come in [0, 360), so 350 has to be read as -10 before the lowest one can be
        // found.
        lowestPitch = std::min(lowestPitch, p > 180 ? p - 360 : p);
    }
    // The nose has to rise visibly, more than 3 degrees, but not so far that the bike is about to
    // tip over backwards.
    EXPECT_LT(lowestPitch, -3.0f);
    EXPECT_GT(lowestPitch, -25.0f);
}

TEST_F(PlayerControllerTest, APitchedBikeJumpsLower) {
    Rider r = ridingRider();
    rt.runFor(2);
    frame([](fw::Input& in) { in.pressKey(fw::Key::Up); });
    // The pitch is set after the press and before the physics step that takes the jump, since the
    // jump speed is worked out from the angle at takeoff. 30 degrees divides it by 1.5.
    r.root->transform().setEulerAngles({30, 90, 0});
    untilJumpTaken();
    EXPECT_NEAR(r.controller->MoveVector.y, r.controller->jumpHeight / 1.5f, 1e-4f);
}

TEST_F(PlayerControllerTest, HeldKeysAndAirborneRequestsDoNotJump) {
    Rider r = ridingRider();
    rt.runFor(2);
    frame([](fw::Input& in) { in.pressKey(fw::Key::W); });
    // Half a second with the key down: a jump needs a new press, not just a key that is down.
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_FLOAT_EQ(GameState::of(rt).JumpCount, 1) << "holding the key is one jump";
    frame([](fw::Input& in) { in.releaseKey(fw::Key::W); });

    // High in the air: the request waits a moment for the landing, then it is dropped, and no
    // jump is counted for it.
    ASSERT_FALSE(r.back->isGrounded());
    const fw::Vec3 before = r.controller->MoveVector;
    // Zeroed so that a jump taken by mistake would show up as a new velocity here, even if the
    // count were right.
    r.controller->MoveVector = {0, 0, 0};
    key(fw::Key::Space);
    const double askedAt = rt.time().timeSinceLevelLoad();
    // Waits 0.03 s past the buffer, which is longer than one physics step, so that the controller
    // gets the chance to drop the request.
    while (rt.time().timeSinceLevelLoad() - askedAt < PlayerController::kJumpBuffer + 0.03)
        frame();
    // Must still hold here, because a landing inside the wait would rightly have turned the
    // request into a jump.
    ASSERT_FALSE(r.back->isGrounded());
    EXPECT_FLOAT_EQ(GameState::of(rt).JumpCount, 1);
    EXPECT_FALSE(GameState::of(rt).canJump);
    EXPECT_EQ(r.controller->MoveVector, fw::Vec3(0, 0, 0)) << before.y;
}

TEST_F(PlayerControllerTest, AJumpAskedForJustBeforeLandingIsTakenOnLanding) {
    Rider r = ridingRider();
    rt.runFor(2);
    // How long a jump stays in the air, counted in frames from the press.
    key(fw::Key::Space);
    int airFrames = 1;
    // Measured instead of written down, so the test follows changes to the jump speed or the
    // gravity. The JumpCount condition keeps the loop from ending at once, while the wheel is
    // still on the ground before takeoff.
    while (GameState::of(rt).JumpCount < 1 || !r.back->isGrounded()) {
        frame();
        ASSERT_LT(++airFrames, 200);
    }
    rt.runFor(2);
    struct Case {
        int framesBeforeLanding;
        float jumps; // the second press's jump is taken, or not
    };
    // 3 frames is 0.05 s, within the buffer; 12 frames is 0.2 s, beyond it.
    for (const Case c : {Case{3, 2}, Case{12, 1}}) {
        SCOPED_TRACE(c.framesBeforeLanding);
        const float jumpsBefore = GameState::of(rt).JumpCount;
        key(fw::Key::Space);
        // Starts at 1 because the press itself was frame 1, the same way airFrames was counted.
        for (int i = 1; i < airFrames - c.framesBeforeLanding; ++i)
            frame();
        key(fw::Key::Space);
        // Runs six frames past the expected landing, enough for a buffered jump to get its physics
        // step.
        for (int i = 0; i < c.framesBeforeLanding + 6; ++i)
            frame();
        // The count goes on from row to row, so the difference is checked and not the total.
        EXPECT_FLOAT_EQ(GameState::of(rt).JumpCount - jumpsBefore, c.jumps);
        rt.runFor(3);
    }
}

TEST_F(PlayerControllerTest, LandingSoundsOnceAfterAJump) {
    Rider r = ridingRider();
    rt.runFor(2);
    EventCounter sounds(ToviEvents::PlaySingleShotSound);
    rt.runFor(2);
    EXPECT_TRUE(sounds.senders.empty()) << "no landing without a jump";

    key(fw::Key::Space);
    const double jumpedAt = rt.time().timeSinceLevelLoad();
    double landedAt = -1;
    for (int i = 0; i < 180 && landedAt < 0; ++i) {
        frame();
        // The first sound is the jump itself, so the second one marks the landing.
        if (sounds.count() > 1) landedAt = rt.time().timeSinceLevelLoad();
    }
    ASSERT_GT(landedAt, 0);
    EXPECT_EQ(sounds.senders, (std::vector<std::string>{"Jump", "OnLanding"}));
    // Rules out a landing reported right at takeoff, when the wheels are still touching the
    // ground.
    EXPECT_GT(landedAt - jumpedAt, 0.3);
    EXPECT_TRUE(r.back->isGrounded());
    // Infinity stands for "no jump under way". Riding on along the ground after that gives no
    // further landing sound.
    EXPECT_TRUE(std::isinf(r.controller->jumpStartTime));
    rt.runFor(2);
    EXPECT_EQ(sounds.count(), 2u);
}

TEST_F(PlayerControllerTest, ADuckLastsFromTheLatestDuckOrWhileTheKeyIsHeld) {
    struct Case {
        const char* what;
        double secondDuck; // seconds after the first, or < 0 for none
        double heldFor;    // the duck key is held this long
        double backAfter;  // the body collider is back this long after the first duck
    };
    // The 0.9 s run from the latest duck, so a second one at 0.5 ends at 1.4. With the key held
    // for 2 s the 0.9 s are long over, and the collider comes back on the release.
    const Case cases[] = {{"one press", -1, 0, 0.9},
                          {"a second duck half a second later", 0.5, 0, 1.4},
                          {"the key held two seconds", -1, 2.0, 2.0}};
    Rider r = ridingRider();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventCounter sounds(ToviEvents::PlaySingleShotSound);
        frame([](fw::Input& in) { in.pressKey(fw::Key::Down); });
        const double duckedAt = rt.time().time();
        EXPECT_FALSE(r.character->activeSelf());
        EXPECT_EQ(sounds.senders, std::vector<std::string>{"Down"});
        bool secondDone = false, released = false;
        // Runs frames until t seconds after the first duck and slips in the key release and the
        // second duck when they are due. At most one of them happens per pass, and the release
        // goes first.
        const auto until = [&](double t) {
            while (rt.time().time() - duckedAt < t) {
                const double now = rt.time().time() - duckedAt;
                if (!released && now >= c.heldFor) {
                    frame([](fw::Input& in) { in.releaseKey(fw::Key::Down); });
                    released = true;
                } else if (!secondDone && c.secondDuck >= 0 && now >= c.secondDuck) {
                    // Called directly, so the second duck does not count as a held key.
                    r.controller->PlayerSwipeDown();
                    secondDone = true;
                } else {
                    frame();
                }
            }
        };
        // Checks 0.03 s before and after the expected moment, about two frames each way.
        until(c.backAfter - 0.03);
        EXPECT_FALSE(r.character->activeSelf());
        until(c.backAfter + 0.03);
        EXPECT_TRUE(r.character->activeSelf());
    }
}

TEST_F(PlayerControllerTest, SwipeRequestsBecomeJumpsAndDucks) {
    Rider r = ridingRider();
    rt.runFor(2);
    auto* ic = r.controller->InputControlScript.get();
    ASSERT_NE(ic, nullptr);
    // Both requests are set at once to show that one does not swallow the other: the frame clears
    // both, and the rider jumps and ducks.
    ic->swipeUp = true;
    ic->swipeDown = true;
    frame();
    EXPECT_FALSE(ic->swipeUp);
    EXPECT_FALSE(ic->swipeDown);
    untilJumpTaken();
    EXPECT_FLOAT_EQ(GameState::of(rt).JumpCount, 1);
    EXPECT_FALSE(r.character->activeSelf());
}

TEST_F(PlayerControllerTest, ARequestMadeBeforeTheStartJumpsInTheFirstRidingFrame) {
    ground();
    auto& ic = inputController();
    rider();
    rt.runFor(1);
    // The on-screen jump button leaves its request in swipeUp. Nothing reads that flag until the
    // rider is riding, so it outlasts both the start and the wait.
    ToviButtonEvents::buttonDown.raise(std::string("Jump"));
    ToviEvents::OnGameStart.raise();
    rt.runFor(0.5);
    EXPECT_TRUE(ic.swipeUp) << "kept while waiting";
    EXPECT_FLOAT_EQ(GameState::of(rt).JumpCount, 0);
    tap();
    // The frame that takes the tap also uses up the waiting request, so the ride opens with a
    // jump.
    EXPECT_FALSE(ic.swipeUp);
    untilJumpTaken();
    EXPECT_FLOAT_EQ(GameState::of(rt).JumpCount, 1);
}

TEST_F(PlayerControllerTest, APausedRideKeepsAJumpRequestForAfterTheResume) {
    Rider r = ridingRider();
    rt.runFor(2);
    rt.time().setTimeScale(0);
    const fw::Quat wheel = r.wheelVisual->transform().localRotation();
    const fw::Vec3 v = r.body->velocity();
    // Input is still read at time scale 0, so the request is made, but no physics step comes to
    // take it. The buffer must not run out during the pause either.
    key(fw::Key::Space);
    rt.runFor(1);
    EXPECT_FLOAT_EQ(GameState::of(rt).JumpCount, 0);
    EXPECT_TRUE(GameState::of(rt).canJump) << "no physics tick while paused";
    EXPECT_EQ(r.body->velocity(), v);
    // The wheels turn by a fixed angle a frame, whatever the time scale. At 10 degrees a frame, 36
    // frames make a full turn and would read as no movement, so take care when changing the length
    // of the run above.
    EXPECT_GT(fw::angleBetween(wheel, r.wheelVisual->transform().localRotation()), 5) << "wheels spin on";

    rt.time().setTimeScale(1);
    untilJumpTaken();
    EXPECT_NEAR(r.controller->MoveVector.y, r.controller->jumpHeight, 0.05f);
    EXPECT_FLOAT_EQ(GameState::of(rt).JumpCount, 1);
}

TEST_F(PlayerControllerTest, WheelsSpinAFixedStepAndTheMeshWobbles) {
    Rider r = ridingRider();
    const fw::Quat before = r.wheelVisual->transform().localRotation();
    frame();
    frame();
    // Two frames at 10 degrees each.
    EXPECT_NEAR(fw::angleBetween(before, r.wheelVisual->transform().localRotation()), 20, 1e-2f);

    float lowest = 0, highest = 0;
    for (int i = 0; i < 300; ++i) {
        frame();
        float a = r.mesh->transform().localEulerAngles().x;
        a = a > 180 ? a - 360 : a;
        lowest = std::min(lowest, a);
        highest = std::max(highest, a);
        // rotationNoise bounds the wobble to either side. The spread checked after the loop makes
        // sure that a mesh standing still does not pass.
        EXPECT_LE(std::fabs(a), r.controller->rotationNoise + 1e-3f);
    }
    EXPECT_GT(highest - lowest, 1.0f) << "the mesh moves";
}

TEST_F(PlayerControllerTest, FallingOffTheWorldEndsTheRideOnceAndHoldsTheRider) {
    Rider r = ridingRider();
    EventCounter ends(ToviEvents::OnGameEnd);
    // Puts the rider below the track and still falling, so the next frames have to treat it as
    // lost.
    r.root->transform().setPosition({50, -3.5f, 0});
    r.body->setVelocity({0, -5, 0});
    frame();
    EXPECT_EQ(GameState::of(rt).waitTimeForGameEndUI, 0);
    EXPECT_EQ(r.controller->currentPlayerState, playerStates::alive);
    rt.runFor(3);
    EXPECT_EQ(ends.count(), 1u);
    // Falling on at 5 a second, the rider would be below -18 after three seconds. The single event
    // also shows that staying down there does not end the ride again.
    EXPECT_GT(r.root->transform().position().y, -4.5f) << "no save point: held where it was, not falling on";
}

TEST_F(PlayerControllerTest, ACrashRevivesAtTheSavePointFiveSecondsLater) {
    Rider r = ridingRider();
    auto& ui = rt.createObject("Ingame_UI");
    auto& card = rt.createObject("GameEndMenu", &ui.transform());
    ui.addComponent<INGameUI>()->GameEndMenu = &card;
    card.setActive(true); // the card of this crash
    auto& save = box("SavePoint", "sevePoint", {20, 1, 0}, {1, 3, 3}, true);
    // Long enough to ride through the save point at 20, which the check below relies on.
    rt.runFor(2.5);
    ASSERT_EQ(r.controller->sevePoint.get(), &save);
    const double crashedAt = rt.time().time();
    ToviEvents::OnGameEnd.raise();
    // The crash stops the rider and moves it to the save point at once. The five seconds are spent
    // there, not at the place of the crash.
    EXPECT_EQ(r.controller->maxSpeed, 0);
    EXPECT_EQ(r.root->transform().position(), save.transform().position());

    rt.runFor(2);
    EXPECT_NEAR(r.body->velocity().x, 0, 0.2f) << "held in place while the card is up";
    // The distance is worked out from the position, so it goes back together with the rider.
    EXPECT_NEAR(GameState::of(rt).distance, r.root->transform().position().x / 10, 1e-3f);
    // The checks at 4.95 and 5.05 close in on the five seconds. The card and the log line must
    // both change between them.
    while (rt.time().time() - crashedAt < 4.95)
        frame();
    EXPECT_TRUE(card.activeSelf());
    EXPECT_FALSE(rt.log().contains("两秒复活"));
    while (rt.time().time() - crashedAt < 5.05)
        frame();
    EXPECT_FALSE(card.activeSelf());
    EXPECT_EQ(r.controller->maxSpeed, 15);
    EXPECT_TRUE(rt.log().contains("两秒复活"));
    rt.runFor(2);
    EXPECT_GT(r.body->velocity().x, 10) << "rides on";
}

TEST_F(PlayerControllerTest, ACrashWithoutASavePointLeavesTheRiderStopped) {
    Rider r = ridingRider();
    rt.runFor(1);
    const fw::Vec3 at = r.root->transform().position();
    r.controller->maxSpeed = 12;
    ToviEvents::OnGameEnd.raise();
    EXPECT_NEAR(r.root->transform().position().x, at.x, 0.5f);
    // Longer than the five-second countdown. Without a save point there is no revive, so the speed
    // set before the crash does not come back.
    rt.runFor(6);
    EXPECT_EQ(r.controller->maxSpeed, 0);
    EXPECT_FALSE(rt.log().contains("两秒复活"));
}

TEST_F(PlayerControllerTest, WhileTheReviveIsPendingTheRiderIsStillAndDeaf) {
    Rider r = ridingRider();
    auto& save = box("SavePoint", "sevePoint", {10, 1, 0}, {1, 3, 3}, true);
    rt.runFor(2);
    const float jumps = GameState::of(rt).JumpCount;
    r.body->setAngularVelocity({0, 0, 3}); // tumbling from the crash
    ToviEvents::OnGameEnd.raise();
    EXPECT_TRUE(r.controller->revivePending());
    float furthest = 0;
    for (int i = 0; i < 200; ++i) {
        // A press every 20 frames with releases in between makes each one a fresh press. The 200
        // frames last about 3.3 s and so stay inside the countdown.
        frame([i](fw::Input& in) {
            if (i % 20 == 0)
                in.pressKey(fw::Key::Space);
            else
                in.releaseKey(fw::Key::Space);
        });
        furthest =
            std::max(furthest, std::fabs(r.root->transform().position().x - save.transform().position().x));
    }
    EXPECT_LT(furthest, 0.05f) << "no creeping forward, no jumps in place";
    EXPECT_FLOAT_EQ(GameState::of(rt).JumpCount, jumps);
    // A roll of 359 is one degree off upright, so the shorter way round is taken.
    const float roll = r.root->transform().eulerAngles().z;
    EXPECT_NEAR(std::min(roll, 360 - roll), 0, 1) << "upright";

    // A second crash while waiting is none: one countdown, one revive.
    ToviEvents::OnGameEnd.raise();
    // About 5.3 s after the first crash the revive is done. Had the second crash restarted the
    // countdown, it would still be pending until about 8.3 s.
    rt.runFor(2);
    EXPECT_FALSE(r.controller->revivePending());
    // Goes past that later moment as well, so a second countdown would show up as a second line in
    // the log.
    rt.runFor(5);
    int revives = 0;
    for (const auto& line : rt.log().lines())
        revives += line == "两秒复活";
    EXPECT_EQ(revives, 1);
}

TEST_F(PlayerControllerTest, AWatchedVideoRevivesAtOnce) {
    Rider r = ridingRider();
    box("SavePoint", "sevePoint", {10, 1, 0}, {1, 3, 3}, true);
    rt.runFor(2);
    ToviEvents::OnGameEnd.raise();
    rt.runFor(1);
    EventCounter respawns(ToviEvents::OnPlayerRespawn);
    // Raised one second into the countdown, as a revive from outside the controller. The
    // controller must act on it without raising the event again, or the counter would read 2.
    ToviEvents::OnPlayerRespawn.raise();
    EXPECT_FALSE(r.controller->revivePending());
    EXPECT_EQ(r.controller->maxSpeed, 15);
    EXPECT_EQ(respawns.count(), 1u) << "announced once";
    // Runs beyond the end of the old countdown, which the early revive must have cancelled.
    rt.runFor(6);
    int revives = 0;
    for (const auto& line : rt.log().lines())
        revives += line == "两秒复活";
    EXPECT_EQ(revives, 1) << "the countdown does not revive a second time";
}

TEST_F(PlayerControllerTest, ARestartInTheRideGoesBackToWaiting) {
    Rider r = ridingRider();
    rt.runFor(1);
    ToviEvents::OnGameStart.raise();
    EXPECT_EQ(r.controller->currentPlayerState, playerStates::waitForTap);
    // Clears what the ride left on the wheel, so any torque seen afterwards would have been set
    // while waiting.
    r.back->motorTorque = 0;
    rt.runFor(0.5);
    EXPECT_EQ(r.back->motorTorque, 0);
}

} // namespace
