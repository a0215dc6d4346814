// Rigid bodies: falling, drag, forces, locks, kinematic bodies, moves from outside, pause.
#include <gmock/gmock.h>

#include "PhysicsFixture.h"

using namespace phystest;
using fw::Vec3;

namespace {

// The expected values are computed with the engine's own step, so they follow if that step is
// changed.
constexpr float dt = fw::Time::kFixedStep;

class BodyTest : public PhysicsTest {};

// The name becomes part of the test's name, for which GoogleTest accepts only letters, digits and
// underscores, and it must be unique in the suite.
struct FallCase {
    const char* name;
    std::vector<std::pair<float, int>> phases; // gravity y, steps under it
};

class FallTest : public PhysicsTest, public ::testing::WithParamInterface<FallCase> {};

// Each step adds g·dt to the speed, then moves by the new speed: after n steps under g,
// v = v0 + g·n·dt and y = y0 + v0·n·dt + g·dt²·n(n+1)/2.
TEST_P(FallTest, FollowsTheStepwiseClosedForm) {
    auto& rb = crate("Crate", {0, 100, 0});
    // No mass appears in the expected values: a body of 3 has to fall like any other.
    rb.mass = 3;
    double y = 100, v = 0;
    for (auto [g, n] : GetParam().phases) {
        world->setGravity({0, g, 0});
        steps(n);
        // The height comes before the speed because the formula needs the speed at the start of
        // the phase. The n(n+1)/2 is the sum 1 + 2 + ... + n: after 3 steps the body has moved by
        // 6 times g·dt². Both values carry on into the next phase, which is how a change of
        // gravity in mid-fall is followed.
        y += v * n * dt + g * dt * dt * n * (n + 1) / 2.0;
        v += g * n * dt;
        EXPECT_NEAR(rb.velocity().y, v, 1e-3);
        EXPECT_NEAR(rb.gameObject().transform().position().y, y, 2e-3);
    }
    EXPECT_EQ(rb.velocity().x, 0);
    EXPECT_EQ(rb.gameObject().transform().position().z, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Gravity, FallTest,
    ::testing::Values(FallCase{"Normal", {{-9.81f, 50}}}, FallCase{"Heavy", {{-29.81f, 50}}},
                      FallCase{"SwitchedMidFall", {{-9.81f, 10}, {-29.81f, 15}, {-9.81f, 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodyTest, GravityCanBeSwitchedOffPerBody) {
    auto& rb = crate("Crate", {0, 10, 0});
    rb.useGravity = false;
    steps(20);
    EXPECT_FLOAT_EQ(rb.gameObject().transform().position().y, 10);
    rb.useGravity = true;
    steps(1);
    // Exactly one step's worth of speed: the 20 steps without gravity must not have been saved up.
    EXPECT_NEAR(rb.velocity().y, -9.81f * dt, 1e-5);
}

TEST_F(BodyTest, DragSlowsByTheFactorPerStep) {
    auto& rb = crate("Crate", {0, 10, 0});
    rb.useGravity = false;
    rb.drag = 2;
    rb.angularDrag = 10;
    rb.setVelocity({10, 0, 0});
    rb.setAngularVelocity({0, 0, 5});
    steps(25);
    // Each step divides the speed by 1 + dt·drag, so 25 steps give the 25th power. Different
    // values for the two drags would expose a mix-up between them.
    EXPECT_NEAR(rb.velocity().x, 10 * std::pow(1 / (1 + dt * 2), 25), 1e-3);
    EXPECT_NEAR(rb.angularVelocity().z, 5 * std::pow(1 / (1 + dt * 10), 25), 1e-3);
}

// The jump of the rider: equal and opposite forces at two points turn the body without moving
// it, and a force acts for one step only.
TEST_F(BodyTest, ForcesAtPositionsTurnTheBodyForOneStep) {
    auto& rb = crate("Plank", {0, 10, 0}, {2, 1, 1});
    rb.mass = 2;
    rb.useGravity = false;
    rb.angularDrag = 0;
    rb.addForceAtPosition({0, 100, 0}, {1, 10, 0});
    rb.addForceAtPosition({0, -100, 0}, {-1, 10, 0});
    steps(1);
    // Box inertia about z, m/12·(width² + height²) = 2/12·(4 + 1), about 0.833. Each force acts 1
    // away from the centre and adds a torque of 100 about +z, so the pair gives 200 and one step
    // leaves a spin of 240·dt.
    const float inertiaZ = 2.0f / 12 * (2 * 2 + 1 * 1);
    EXPECT_NEAR(glm::length(rb.velocity()), 0, 1e-5);
    EXPECT_NEAR(rb.angularVelocity().z, 2 * 100 * dt / inertiaZ, 1e-3); // +z: +x turns towards +y
    EXPECT_NEAR(rb.angularVelocity().x, 0, 1e-6);
    // There is no angular drag, so the spin must stay as it was; forces kept beyond their step
    // would have made it four times as large.
    steps(3);
    EXPECT_NEAR(rb.angularVelocity().z, 2 * 100 * dt / inertiaZ, 1e-3);

    rb.addForce({0, 40, 0});
    // Two steps, but the expected speed is that of one: 40·dt over a mass of 2.
    steps(2);
    EXPECT_NEAR(rb.velocity().y, 40 * dt / 2, 1e-4);
}

TEST_F(BodyTest, AngularSpeedIsCapped) {
    auto& rb = crate("Crate", {0, 10, 0});
    rb.useGravity = false;
    // Without drag the spin stays right at the cap instead of falling below it after the limit is
    // applied.
    rb.angularDrag = 0;
    rb.addTorque({0, 0, 1e5f});
    steps(2);
    EXPECT_NEAR(glm::length(rb.angularVelocity()), rb.maxAngularVelocity, 1e-4);
}

// The ride holds the rider in the track plane: no sideways drift, turning about z only.
TEST_F(BodyTest, LocksHoldAgainstOffAxisForcesAndSetVelocity) {
    auto& rb = crate("Rider", {0, 10, 0}, {0.5f, 1, 1.5f});
    // The quarter turn points the body's own x axis along world -z. Turning about world z is then
    // turning about local x, so the rotation locks must be taken in world axes, or freezeRotationX
    // would block the one turn that is allowed.
    rb.gameObject().transform().setRotation(fw::quatFromEuler({0, 90, 0}));
    rb.freezePositionZ = true;
    rb.freezeRotationX = true;
    rb.freezeRotationY = true;
    rb.setVelocity({1, 2, 3});
    // Checked before any step: the lock already removes the sideways part when the speed is set.
    EXPECT_EQ(rb.velocity().z, 0);
    for (int i = 0; i < 30; ++i) {
        // The force and the torque have to be given again on every turn of the loop, since each
        // lasts for a single step.
        rb.addForceAtPosition({300, 200, 400}, rb.worldCenterOfMass() + Vec3(0.3f, 0.2f, 0.4f));
        rb.addTorque({50, 50, 5});
        steps(1);
    }
    const fw::Transform& t = rb.gameObject().transform();
    EXPECT_EQ(t.position().z, 0);
    EXPECT_EQ(rb.velocity().z, 0);
    EXPECT_GT(t.position().x, 0.5f);
    // Local x (the axle) still points along world -z; the body turned about z only.
    EXPECT_NEAR(glm::length(t.right() - Vec3(0, 0, -1)), 0, 1e-4);
    EXPECT_GT(std::abs(rb.angularVelocity().z), 0.1f);
    EXPECT_EQ(rb.angularVelocity().x, 0);
    EXPECT_EQ(rb.angularVelocity().y, 0);

    rb.freezeAll();
    // The body is still moving and turning here, so locking everything must also stop the speed it
    // has. These are copies, while t is a reference that follows the body.
    const Vec3 held = t.position();
    const fw::Quat turned = t.rotation();
    rb.addForce({100, 100, 100});
    rb.addTorque({10, 10, 10});
    steps(10);
    EXPECT_EQ(t.position(), held);
    EXPECT_LT(fw::angleBetween(t.rotation(), turned), 1e-3f);
}

TEST_F(BodyTest, KinematicBodyFollowsItsObjectAndCarriesWhatRestsOnIt) {
    auto& lift = crate("Lift", {0, 1, 0}, {4, 1, 4});
    lift.isKinematic = true;
    // The lift's top is at 1.5, so a crate of height 1 rests with its centre at 2. Starting at
    // 2.05 lets it drop and settle first.
    auto& load = crate("Load", {0, 2.05f, 0});
    steps(60);
    EXPECT_FLOAT_EQ(lift.gameObject().transform().position().y, 1);
    EXPECT_NEAR(load.gameObject().transform().position().y, 2, 0.02);
    // The lift is moved through its object, a little before each step: 50 moves of 0.02 raise it
    // by 1, and the load has to rise with it from 2 to 3.
    for (int i = 0; i < 50; ++i) {
        lift.gameObject().transform().translate({0, 0.02f, 0}, fw::Space::World);
        steps(1);
    }
    steps(20);
    EXPECT_NEAR(lift.gameObject().transform().position().y, 2, 1e-5);
    EXPECT_NEAR(load.gameObject().transform().position().y, 3, 0.03);
}

TEST_F(BodyTest, MovingTheObjectMovesTheBodyAtOnceAndKeepsItsSpeed) {
    auto& rb = crate("Crate", {0, 50, 0});
    steps(10);
    const float v = rb.velocity().y;
    // Places the object directly. The body's position must follow without a step, and its falling
    // speed must survive the move.
    rb.gameObject().transform().setPosition({20, 10, 0});
    EXPECT_EQ(rb.position(), Vec3(20, 10, 0));
    steps(1);
    EXPECT_NEAR(rb.velocity().y, v - 9.81f * dt, 1e-4);
    // The step adds gravity first and then moves by the new speed, so the height is worked out
    // from the speed after the step.
    EXPECT_NEAR(rb.position().y, 10 + rb.velocity().y * dt, 1e-4);
    EXPECT_EQ(rb.position().x, 20);

    const fw::Quat tilted = fw::quatAngleAxis(30, {0, 0, 1});
    rb.setRotation(tilted);
    steps(1);
    EXPECT_LT(fw::angleBetween(rb.rotation(), tilted), 1e-3f);
    // The 0.5 is the share of the remaining angle: half of 30 degrees leaves 15, with no step run
    // in between.
    rb.moveRotationTowards(fw::quatIdentity(), 0.5f);
    EXPECT_NEAR(fw::angleBetween(rb.rotation(), fw::quatIdentity()), 15, 1e-2);
}

TEST(PhysicsInstallTest, BodiesThatRanBeforeTheWorldJoinIt) {
    fw::Runtime rt;
    rt.log().setEcho(false);
    // Makes the component classes known without creating a world. The body can therefore exist and
    // run, but it does not fall in the first half second.
    fw::registerPhysicsComponents(rt.classes());
    auto& floor = rt.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<fw::BoxCollider>()->size = {10, 1, 10};
    auto& o = rt.createObject("Crate");
    o.transform().setPosition({0, 2, 0});
    auto* rb = o.addComponent<fw::RigidBody>();
    o.addComponent<fw::BoxCollider>();
    rt.runFor(0.5);
    EXPECT_FALSE(rb->inWorld());
    EXPECT_EQ(o.transform().position().y, 2);
    // Bodies and colliders made earlier have to be picked up here, the floor included. Its top is
    // at y = 0, so the crate of height 1 comes to rest at 0.5.
    fw::installPhysics(rt);
    EXPECT_TRUE(rb->inWorld());
    rt.runFor(2);
    EXPECT_NEAR(o.transform().position().y, 0.5f, 0.02);
}

TEST_F(BodyTest, NothingMovesWhileTimeStands) {
    auto& rb = crate("Crate", {0, 5, 0});
    steps(5);
    const Vec3 p = rb.position();
    const Vec3 v = rb.velocity();
    // At scale 0, a full second of frames must leave position and speed exactly equal, not merely
    // close, and the fall goes on from there when time runs again.
    rt.time().setTimeScale(0);
    for (int i = 0; i < 60; ++i)
        rt.runFrame(1.0f / 60);
    EXPECT_EQ(rb.position(), p);
    EXPECT_EQ(rb.velocity(), v);
    rt.time().setTimeScale(1);
    steps(1);
    EXPECT_LT(rb.position().y, p.y);
}

TEST_F(BodyTest, ADisabledBodyLeavesItsColliderStaticAndComesBackWithItsSpeed) {
    ground();
    auto& rb = crate("Crate", {0, 5, 0});
    steps(10);
    const Vec3 v = rb.velocity();
    rb.setEnabled(false);
    EXPECT_FALSE(rb.inWorld());
    const float held = rb.position().y;
    steps(10);
    EXPECT_EQ(rb.position().y, held);
    // Dropped above the disabled crate. Both are 1 high, so it comes to rest with its centre 1
    // above the held one instead of falling through to the ground.
    auto& falling = crate("Falling", {0, held + 3, 0});
    steps(60);
    EXPECT_NEAR(falling.position().y, held + 1, 0.03); // lands on the now static crate
    // The speed is read before any step, so it is the one kept from before the body was disabled,
    // not one gained since.
    rb.setEnabled(true);
    EXPECT_EQ(rb.velocity(), v);
}

} // namespace
