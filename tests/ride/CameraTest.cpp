// The gameplay camera's follow step, the other follow cameras and the shake.
#include <gtest/gtest.h>

#include "RideFixture.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/ride/CameraController.h"
#include "game/ride/CameraShake.h"
#include "game/ride/SmoothFollow.h"

using namespace ridetest;

namespace {

// Moves a target object, or a whole rider, and reads back where the camera ends up. SetUp puts the
// view and the follow script on one camera object, with an offset of {3, 2, -12} that the expected
// numbers below are built from. The follow script steps either through a frame's late tick or
// through a direct FollowStep call, and the crash test tells these two paths apart. The last three
// tests build their own objects for the other follow scripts and the shake.
class CameraTest : public RideFixture {
  protected:
    void SetUp() override {
        RideFixture::SetUp();
        auto& cam = rt.createObject("Main Camera");
        cam.setTag("MainCamera");
        view = cam.addComponent<fw::Camera>();
        follow = cam.addComponent<CameraControler>();
        follow->offset = {3, 2, -12};
        target = &rt.createObject("Target");
        follow->target = target;
    }
    void at(fw::Vec3 p) { target->transform().setPosition(p); }
    fw::Camera* view = nullptr;
    CameraControler* follow = nullptr;
    fw::GameObject* target = nullptr;
};

TEST_F(CameraTest, FieldOfViewGrowsWithTheRidersHeight) {
    struct Case {
        float y, fov;
    };
    // The view is 55 plus the target's height, one for one, above and below zero: -2 gives 53. It
    // is set outright and not eased, so one step is enough.
    const Case cases[] = {{0, 55}, {10, 65}, {-2, 53}, {3.5f, 58.5f}};
    for (const Case& c : cases) {
        at({0, c.y, 0});
        follow->FollowStep();
        EXPECT_NEAR(view->fieldOfView, c.fov, 1e-4f) << "height " << c.y;
    }
}

TEST_F(CameraTest, FollowsSidewaysAtAFixedDepthAndEasesItsHeight) {
    at({10, 4, 2});
    frame(); // a late tick with the frame's time step
    const float dt = 1.0f / 60;
    const fw::Vec3 p = follow->transform().position();
    // x is the target's 10 plus the offset's 3. z ignores the target's 2 and stays at the offset's
    // own -12.
    EXPECT_FLOAT_EQ(p.x, 13);
    EXPECT_FLOAT_EQ(p.z, -12);
    // The goal is 4 + 2 = 6. Starting from 0, one step covers 2 * dt of the way, so the height
    // after one frame is 0.2.
    EXPECT_NEAR(p.y, 6 * 2 * dt, 1e-4f);
    EXPECT_FLOAT_EQ(follow->followY, p.y);
    rt.runFor(5);
    EXPECT_NEAR(follow->transform().position().y, 6, 1e-2f);
}

TEST_F(CameraTest, WaitsWhileTheRiderIsBelowMinusFour) {
    at({5, 1, 0});
    // Lets the eased height settle first, so that any later movement can come from the new target
    // position alone.
    rt.runFor(1);
    const fw::Vec3 before = follow->transform().position();
    const float fov = view->fieldOfView;
    at({50, -4.5f, 0});
    rt.runFor(1);
    EXPECT_EQ(follow->transform().position(), before);
    EXPECT_EQ(view->fieldOfView, fov);
    // Just above the limit the follow resumes, and x jumps to 50 + 3 in a single frame because it
    // is not eased.
    at({50, -3.9f, 0});
    frame();
    EXPECT_FLOAT_EQ(follow->transform().position().x, 53);
}

TEST_F(CameraTest, ACrashStopsTheLateTickButTheRiderKeepsCallingTheStep) {
    ground();
    inputController();
    Rider r = rider();
    frame();
    ASSERT_EQ(r.controller->camScript.get(), follow);
    ASSERT_EQ(follow->target.get(), r.root);
    // The rider has made itself the target by now. Swapping in the test's own object separates the
    // camera's late tick from the rider's movement.
    follow->target = target;
    at({30, 0, 0});
    frame();
    EXPECT_FLOAT_EQ(follow->transform().position().x, 33) << "the late tick follows";

    ToviEvents::OnGameStart.raise();
    ToviEvents::OnGameEnd.raise();
    EXPECT_FALSE(follow->enabled());
    EXPECT_EQ(ToviEvents::OnGameEnd.size(), 1u) << "only the rider still listens";
    at({60, 0, 0});
    rt.runFor(0.5);
    EXPECT_FLOAT_EQ(follow->transform().position().x, 33) << "no late tick, and the rider is not riding";

    // With the late tick off, following the rider again shows that the calls come from the riding
    // rider. At the cap of 15 one physics step of 0.02 s covers 0.3, which the margin of 0.5
    // allows.
    follow->target = r.root;
    tap();
    rt.runFor(0.5);
    EXPECT_NEAR(follow->transform().position().x, r.root->transform().position().x + 3, 0.5f)
        << "the riding rider's physics ticks move it";
}

TEST_F(CameraTest, TheAlternativeFollowMovesOnlyWhenAsked) {
    auto& o = rt.createObject("Alt");
    auto* alt = o.addComponent<CameraController>();
    alt->offset = {1, 2, -5};
    alt->target = target;
    at({4, 3, 1});
    rt.runFor(1);
    EXPECT_EQ(o.transform().position(), fw::Vec3(0, 0, 0));
    alt->UpdateCam();
    // Here the depth follows too: {4, 3, 1} + {1, 2, -5}. The factor 100 / 60 is above 1, and the
    // move stops at the goal instead of overshooting.
    EXPECT_EQ(o.transform().position(), fw::Vec3(5, 5, -4)) << "a frame of 1/60 s times 100 lands at once";
}

TEST_F(CameraTest, SmoothFollowTrailsBehindAndLooksAtTheTarget) {
    auto& o = rt.createObject("Chase");
    auto* chase = o.addComponent<SmoothFollow>();
    chase->target = target;
    chase->distance = 6;
    chase->height = 2;
    // With a damping of 1000 one frame of 1/60 s is enough to reach the goal, so the test can
    // check the resting place at once.
    chase->rotationDamping = 1000;
    chase->heightDamping = 1000;
    target->transform().setPositionAndRotation({10, 0, 0}, fw::quatFromEuler({0, 90, 0}));
    frame();
    const fw::Vec3 p = o.transform().position();
    // A yaw of 90 degrees faces +X, so six behind the target is 10 - 6 = 4.
    EXPECT_NEAR(p.x, 4, 1e-3f);
    EXPECT_NEAR(p.y, 2, 1e-3f);
    EXPECT_NEAR(p.z, 0, 1e-3f);
    const fw::Vec3 toTarget = glm::normalize(fw::Vec3(10, 0, 0) - p);
    EXPECT_NEAR(glm::dot(o.transform().forward(), toTarget), 1, 1e-4f);
}

TEST_F(CameraTest, ShakesOnlyAtNormalSpeed) {
    auto& o = rt.createObject("Shaky");
    o.transform().setLocalPosition({1, 2, 3});
    auto* shake = o.addComponent<CameraShake>();
    // The first frame records the resting position that the shake moves around and later returns
    // to.
    frame();
    EXPECT_EQ(shake->originalPos, fw::Vec3(1, 2, 3));

    GameState::of(rt).shake = 0.5f;
    frame();
    const fw::Vec3 moved = o.transform().localPosition();
    EXPECT_GT(glm::length(moved - shake->originalPos), 0);
    EXPECT_LE(glm::length(moved - shake->originalPos), shake->shakeAmount + 1e-5f);

    rt.time().setTimeScale(0);
    frame();
    EXPECT_EQ(o.transform().localPosition(), moved) << "paused: left where it is";
    rt.time().setTimeScale(0.5f);
    frame();
    EXPECT_EQ(o.transform().localPosition(), moved) << "slowed: left where it is";
    rt.time().setTimeScale(1);
    // One second at normal speed uses up the 0.5 of shake, and the object goes back to its
    // recorded position.
    rt.runFor(1);
    EXPECT_LE(GameState::of(rt).shake, 0);
    EXPECT_EQ(o.transform().localPosition(), fw::Vec3(1, 2, 3));
    GameState::of(rt).shake = 0;
}

} // namespace
