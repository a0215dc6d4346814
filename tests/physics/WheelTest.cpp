// Wheel colliders: the suspension carries the bike, the back wheel's motor drives it on flat
// ground and up a ramp, and the ground test follows it into the air and back.
#include "PhysicsFixture.h"

#include <cmath>

using namespace phystest;
using fw::Vec3;

namespace {

class WheelTest : public PhysicsTest {
  protected:
    Driver& drive(Bike& b, float torque, float maxSpeed) {
        auto* d = b.root->addComponent<Driver>();
        d->wheel = b.back;
        d->body = b.body;
        d->torque = torque;
        d->maxSpeed = maxSpeed;
        return *d;
    }
    float pitchDegrees(const Bike& b) const {
        const Vec3 f = b.root->transform().forward();
        return std::atan2(f.y, f.x) * fw::kRadToDeg;
    }
};

struct DropCase {
    const char* name;
    float gravity;
    float dropHeight;
};

class SuspensionTest : public WheelTest, public ::testing::WithParamInterface<DropCase> {};

// Dropped onto flat ground, the bike lands on its wheels, never on its frame, and settles where
// the two springs hold its weight.
TEST_P(SuspensionTest, LandsOnTheWheelsAndSettlesWhereTheSpringsHoldItsWeight) {
    world->setGravity({0, GetParam().gravity, 0});
    ground();
    Bike b = bike({0, kWheelRadius + kTravel + GetParam().dropHeight, 0});
    auto* log = b.root->addComponent<ContactLog>();
    steps(2);
    EXPECT_FALSE(b.back->isGrounded());
    EXPECT_FALSE(b.front->isGrounded());
    steps(200);
    EXPECT_TRUE(b.back->isGrounded());
    EXPECT_TRUE(b.front->isGrounded());
    EXPECT_TRUE(log->events.empty()) << log->events.front();
    const float sag = kBikeMass * -GetParam().gravity / (2 * kSpring);
    EXPECT_NEAR(b.root->transform().position().y, kWheelRadius + kTravel - sag, 0.005);
    EXPECT_NEAR(glm::length(b.body->velocity()), 0, 0.01);

    fw::WheelHit hit;
    ASSERT_TRUE(b.back->getGroundHit(hit));
    EXPECT_EQ(&hit.collider->gameObject(), rt.find("Ground"));
    EXPECT_NEAR(hit.point.y, 0, 1e-4);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4);
    EXPECT_NEAR(hit.force, kBikeMass * -GetParam().gravity / 2, 0.05 * kBikeMass * -GetParam().gravity);
    EXPECT_NEAR(glm::dot(hit.forwardDir, Vec3(1, 0, 0)), 1, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Gravity, SuspensionTest,
                         ::testing::Values(DropCase{"Normal", -9.81f, 0.5f},
                                           DropCase{"Heavy", -29.81f, 1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TorqueCase {
    const char* name;
    float torque;
    float minSpeed, maxSpeed; // along x after two seconds
};

class MotorTest : public WheelTest, public ::testing::WithParamInterface<TorqueCase> {};

// The drive reaches the ground only through grip: 5000 N·m on a 0.35 m wheel would be 14 kN,
// but the back wheel's load (about half the weight) caps it near 5 m/s² (less backwards, as the
// load shifts to the front wheel). A gentle torque passes whole: 100 N·m / 0.35 m / 90 kg =
// 3.2 m/s².
TEST_P(MotorTest, BackWheelTorqueDrivesTheBikeAlongFlatGround) {
    ground(-200, 200);
    Bike b = bike({0, 0.55f, 0});
    steps(50);
    drive(b, GetParam().torque, 1000);
    steps(100);
    const float vx = b.body->velocity().x;
    EXPECT_GE(vx, GetParam().minSpeed);
    EXPECT_LE(vx, GetParam().maxSpeed);
    EXPECT_EQ(b.root->transform().position().z, 0);
    EXPECT_TRUE(b.back->isGrounded());
    EXPECT_TRUE(b.front->isGrounded());
    EXPECT_LT(std::abs(pitchDegrees(b)), 10);
    EXPECT_EQ(b.back->motorTorque, GetParam().torque); // kept as set
}

INSTANTIATE_TEST_SUITE_P(Torques, MotorTest,
                         ::testing::Values(TorqueCase{"None", 0, -0.05f, 0.05f},
                                           TorqueCase{"Forward", 5000, 9, 13},
                                           TorqueCase{"Backward", -5000, -12, -7},
                                           TorqueCase{"Gentle", 100, 5.5f, 6.8f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ride in small: flat ground, a 15° ramp, a jump off its top, a landing and riding on.
TEST_F(WheelTest, BikeClimbsARampFliesOffItAndLandsRiding) {
    ground(-20, 200);
    auto& rampObject = ramp(10, 15);
    Bike b = bike({0, 0.55f, 0});
    auto* log = b.root->addComponent<ContactLog>();
    auto& d = drive(b, 5000, 8);
    float highest = 0;
    bool onRamp = false, airborne = false, landed = false;
    d.eachTick = [&] {
        fw::WheelHit hit;
        if (b.back->getGroundHit(hit) && hit.collider && &hit.collider->gameObject() == &rampObject)
            onRamp = true;
        highest = std::max(highest, b.root->transform().position().y);
        const float x = b.root->transform().position().x;
        if (x > 21 && !b.back->isGrounded() && !b.front->isGrounded()) airborne = true;
        if (airborne && b.back->isGrounded() && b.front->isGrounded()) landed = true;
    };
    steps(400);
    EXPECT_TRUE(onRamp);
    EXPECT_GT(highest, 10 * std::sin(15 * fw::kDegToRad) + 0.3f);
    EXPECT_TRUE(airborne);
    EXPECT_TRUE(landed);
    EXPECT_GT(b.root->transform().position().x, 45);
    EXPECT_NEAR(b.body->velocity().x, 8, 0.5);
    EXPECT_TRUE(b.back->isGrounded());
    EXPECT_LT(std::abs(pitchDegrees(b)), 5);
    EXPECT_TRUE(log->events.empty()) << log->events.front(); // carried by the wheels throughout
}

// The ride's own use: heavier gravity whenever the bike sinks, a speed cap, a jump made of a set
// speed and a pair of opposite pushes at the wheels, and air control.
class RideLikeTest : public WheelTest {
  protected:
    void SetUp() override {
        ground(-20, 400);
        b = bike({0, 0.55f, 0});
        log = b.root->addComponent<ContactLog>();
        auto* d = b.root->addComponent<Driver>();
        d->eachTick = [this] { tick(); };
    }
    void tick() {
        fw::RigidBody& rb = *b.body;
        const Vec3 v = rb.velocity();
        if (glm::length(v) < 15)
            b.back->motorTorque = 5000;
        else
            rb.setVelocity({std::abs(v.y) > 1 ? 4.0f : 15.0f, v.y, 0});
        world->setGravity({0, v.y < -0.1f ? -29.81f : -9.81f, 0});
        if (jump && b.back->isGrounded()) {
            rb.setVelocity({4, 6, 0});
            rb.addForceAtPosition({0, 31000, 0}, b.front->transform().position());
            rb.addForceAtPosition({0, -31000, 0}, b.back->transform().position());
        }
        jump = false;
        if (b.back->isGrounded() || b.front->isGrounded()) {
            rb.angularDrag = 0.01f;
        } else {
            rb.angularDrag = 10;
            rb.moveRotationTowards(fw::quatFromEuler({0, 90, 0}), fw::Time::kFixedStep * 6);
        }
    }
    Bike b;
    ContactLog* log = nullptr;
    bool jump = false;
};

// Heavier gravity on every dip must not pump the bike off its wheels.
TEST_F(RideLikeTest, RidesAtTheCapWithoutBouncing) {
    steps(150);
    int airborne = 0;
    for (int i = 0; i < 100; ++i) {
        steps(1);
        airborne += !b.back->isGrounded();
        EXPECT_LT(std::abs(b.body->velocity().y), 0.5f) << "step " << i;
    }
    EXPECT_EQ(airborne, 0);
    EXPECT_NEAR(b.body->velocity().x, 15, 0.5);
}

TEST_F(RideLikeTest, JumpsNoseUpAndLandsOnItsWheels) {
    steps(150);
    const float start = b.root->transform().position().y;
    jump = true;
    float top = 0, highestPitch = 0;
    int inAir = 0;
    for (int i = 0; i < 100; ++i) {
        steps(1);
        top = std::max(top, b.root->transform().position().y);
        highestPitch = std::max(highestPitch, pitchDegrees(b));
        inAir += !b.back->isGrounded() && !b.front->isGrounded();
    }
    EXPECT_GT(top - start, 1.0f);
    EXPECT_GT(highestPitch, 10);
    EXPECT_GT(inAir, 20);
    EXPECT_TRUE(b.back->isGrounded());
    EXPECT_TRUE(b.front->isGrounded());
    EXPECT_LT(std::abs(pitchDegrees(b)), 5);
    EXPECT_TRUE(log->events.empty()) << log->events.front();
}

TEST_F(WheelTest, GroundTestTurnsFalseOffAnEdgeAndTheWheelHangsOut) {
    ground(-20, 5);
    Bike b = bike({0, 0.55f, 0});
    drive(b, 5000, 5);
    int steppedOff = -1;
    for (int i = 0; i < 200 && steppedOff < 0; ++i) {
        steps(1);
        if (!b.back->isGrounded()) steppedOff = i;
    }
    ASSERT_GE(steppedOff, 0);
    EXPECT_FALSE(b.front->isGrounded());
    EXPECT_GT(b.back->transform().position().x, 5 - kWheelRadius);
    fw::WheelHit hit;
    EXPECT_FALSE(b.back->getGroundHit(hit));
    Vec3 centre;
    fw::Quat turn;
    b.back->worldPose(centre, turn);
    EXPECT_NEAR(glm::distance(centre, b.back->transform().position()), kTravel, 1e-4);
}

TEST_F(WheelTest, TeleportedBikeRidesOnFromItsNewPlace) {
    ground(-20, 200);
    Bike b = bike({0, 0.55f, 0});
    drive(b, 5000, 6);
    steps(150);
    b.root->transform().setPosition({100, 3, 0});
    steps(2);
    EXPECT_FALSE(b.back->isGrounded());
    steps(150);
    EXPECT_TRUE(b.back->isGrounded());
    EXPECT_GT(b.root->transform().position().x, 105);
    EXPECT_NEAR(b.root->transform().position().y, 0.53f, 0.05);
}

// A bike held still keeps exactly the same mounts from step to step; the ground under it changes
// between two steps, and the wheels must meet what is there now, not what was there before.
TEST_F(WheelTest, AHeldBikeFeelsTheGroundChangeUnderItAtTheNextStep) {
    const struct {
        const char* what;
        float raiseBy; // the ground's new top; NAN: the ground goes away
    } edits[] = {{"raised", 0.1f}, {"lowered", -0.1f}, {"taken away", NAN}};
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        fw::GameObject& g = ground(-20, 20, std::string("Ground") + e.what);
        Bike b = bike({0, kWheelRadius + kTravel * 0.5f, 0});
        b.body->freezeAll();
        steps(20);
        fw::WheelHit before;
        ASSERT_TRUE(b.back->getGroundHit(before));
        if (std::isnan(e.raiseBy)) {
            rt.destroy(g);
            rt.runFrame(0); // gone at the end of this frame, before the next step
            steps(1);
            EXPECT_FALSE(b.back->isGrounded());
        } else {
            g.transform().setPosition(g.transform().position() + Vec3(0, e.raiseBy, 0));
            steps(1);
            fw::WheelHit after;
            ASSERT_TRUE(b.back->getGroundHit(after));
            EXPECT_NEAR(after.point.y, e.raiseBy, 1e-4);
            // The load is the step's own, worked out from the ground it found before pushing.
            EXPECT_NE(after.force, before.force);
            EXPECT_EQ(e.raiseBy > 0, after.force > before.force);
        }
        rt.destroy(*b.root);
        if (!std::isnan(e.raiseBy)) rt.destroy(g);
        rt.runFrame(0);
    }
}

} // namespace
