// Collision and trigger notifications: who hears them, with what, and that each begin gets
// exactly one end, however the pair comes apart.
#include <gmock/gmock.h>

#include "PhysicsFixture.h"

using namespace phystest;
using fw::Vec3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Plays small scenes in fixed steps and compares what each object's ContactLog wrote down with the
// notifications expected. The usual test builds its objects with the fixture helpers, attaches the
// logs before stepping so that the first contact is not missed, then moves, switches off or
// destroys one side and steps again. A log entry joins the kind of event and the other object's
// name, so the expected strings also pin down which object of a body gets named. The distances
// rest on a step of 0.02 s: 150 steps at 5 m/s make 15 m.
class ContactTest : public PhysicsTest {
  protected:
    // A crate without gravity keeps the given velocity until something solid touches it, so its
    // position after n steps can be computed exactly. Callers have to keep its path clear of
    // solids.
    fw::RigidBody& floating(const std::string& name, Vec3 at, Vec3 velocity) {
        auto& rb = crate(name, at);
        rb.useGravity = false;
        rb.setVelocity(velocity);
        return rb;
    }
    // Zero begins and zero ends also balance, so a caller has to check separately that contacts
    // happened at all.
    static void expectBalanced(const ContactLog& log) {
        EXPECT_EQ(log.count("begin"), log.count("end"));
        EXPECT_EQ(log.count("enter"), log.count("leave"));
    }
};

// The gate spans x 4.5 to 5.5 and the crate reaches 0.5 to either side, so they overlap while the
// crate's centre is between 4 and 6, roughly steps 40 to 60 of the 150. The unchanged velocity and
// the full 15 m show that the trigger never slowed the crate.
TEST_F(ContactTest, PassingThroughATriggerGivesOneEnterAndOneLeaveAndNoPush) {
    auto& gate = box("Gate", {5, 0, 0}, {1, 3, 3}, 0, true);
    auto* gateLog = gate.addComponent<ContactLog>();
    auto& rb = floating("Crate", {0, 0, 0}, {5, 0, 0});
    auto* log = rb.gameObject().addComponent<ContactLog>();
    steps(150);
    EXPECT_THAT(log->events, ElementsAre("enter Gate", "leave Gate"));
    EXPECT_THAT(gateLog->events, ElementsAre("enter Crate", "leave Crate"));
    EXPECT_EQ(rb.velocity(), Vec3(5, 0, 0));
    EXPECT_NEAR(rb.position().x, 15, 1e-3);
}

// The rider's collider sits on the child "Frame" while the body is on the root. One contact has to
// reach the logs on both, and the wall in turn is told about the child that owns the collider, not
// about the root.
TEST_F(ContactTest, ObstacleContactReachesTheRiderWithTheObstaclesTag) {
    ground();
    auto& wall = box("Wall", {6, 1, 0}, {0.5f, 2, 4});
    wall.setTag("Obstacle");
    auto* wallLog = wall.addComponent<ContactLog>();
    Bike b = bike({0, 0.55f, 0});
    auto* riderLog = b.root->addComponent<ContactLog>();
    auto* frameLog = b.frame->addComponent<ContactLog>();
    std::string seenTag;
    // These checks run only if a begin arrives; the comparison of seenTag after the steps is what
    // fails when none does. The lambda holds seenTag and wall by reference, so both have to live
    // through the stepping.
    riderLog->onBegin = [&](const fw::ContactInfo& c) {
        if (!seenTag.empty()) return; // the crash that follows may touch the ground too
        seenTag = c.other->tag();
        EXPECT_EQ(&c.otherCollider->gameObject(), &wall);
        EXPECT_LT(c.normal.x, -0.9f);        // pointing back at the rider
        // Driver caps the speed at 8 m/s, so the wall's velocity as seen from the rider should lie
        // near -8 at most; -9 leaves a little slack.
        EXPECT_GT(c.relativeVelocity.x, -9); // the wall comes at the rider
        EXPECT_LT(c.relativeVelocity.x, -1);
    };
    auto* d = b.root->addComponent<Driver>();
    d->wheel = b.back;
    d->body = b.body;
    steps(150);
    EXPECT_EQ(seenTag, "Obstacle");
    ASSERT_FALSE(riderLog->events.empty());
    EXPECT_EQ(riderLog->events.front(), "begin Wall");
    EXPECT_EQ(riderLog->tags.front(), "Obstacle");
    ASSERT_FALSE(frameLog->events.empty());
    EXPECT_EQ(frameLog->events.front(), "begin Wall");
    ASSERT_FALSE(wallLog->events.empty());
    EXPECT_EQ(wallLog->events.front(), "begin Frame"); // the collider's own object
}

TEST_F(ContactTest, TeleportLeavesNoStaleContact) {
    auto& a = box("A", {0, -0.5f, 0}, {4, 1, 4});
    box("B", {100, -0.5f, 0}, {4, 1, 4});
    auto& rb = crate("Crate", {0, 0.5f, 0});
    auto* log = rb.gameObject().addComponent<ContactLog>();
    steps(30);
    ASSERT_THAT(log->events, ElementsAre("begin A"));
    ASSERT_TRUE(world->touching(*rb.gameObject().getComponent<fw::BoxCollider>(),
                                *a.getComponent<fw::BoxCollider>()));
    // Starting from rest makes the velocity after the next step exactly one step of gravity, about
    // -0.196 m/s. A leftover contact with A would show up as a deviation from it.
    rb.setVelocity({0, 0, 0});

    rb.gameObject().transform().setPosition({100, 3, 0});
    steps(1);
    EXPECT_THAT(log->events, ElementsAre("begin A", "end A"));
    EXPECT_NEAR(rb.velocity().y, -9.81f * fw::Time::kFixedStep, 1e-4); // nothing pushed it
    EXPECT_EQ(world->touchingPairCount(), 0u);
    // From y = 3 the crate has 2.5 m to fall before it rests on B with its centre at 0.5. That
    // takes about 0.7 s, well within these 2 s.
    steps(100);
    EXPECT_THAT(log->events, ElementsAre("begin A", "end A", "begin B"));
    EXPECT_NEAR(rb.position().y, 0.5f, 0.02);
}

// The coin has no rigid body, so nothing in the simulation moves it; only its transform is
// written. Each write has to be picked up by the very next step, both for the enter and for the
// leave.
TEST_F(ContactTest, MovedStaticTriggerFollowsItsObject) {
    ground();
    auto& rb = crate("Crate", {0, 0.5f, 0});
    auto* log = rb.gameObject().addComponent<ContactLog>();
    auto& coin = box("Coin", {10, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 0, true);
    steps(20);
    // Drops the crate's "begin Ground", so that the lists below hold the coin's events alone.
    log->events.clear();
    coin.transform().setPosition({0.2f, 0.6f, 0});
    steps(1);
    EXPECT_THAT(log->events, ElementsAre("enter Coin"));
    coin.transform().translate({5, 0, 0}, fw::Space::World);
    steps(1);
    EXPECT_THAT(log->events, ElementsAre("enter Coin", "leave Coin"));
}

// A crate rests on the ground inside a trigger zone; then one side goes away.
struct PartingCase {
    // Becomes the name of the generated test, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    // Runs between two frames, not inside a notification.
    std::function<void(fw::Runtime&, fw::GameObject& crate, fw::GameObject& zone)> part;
    std::vector<std::string> crateHears, zoneHears, groundHears; // after the parting
};

class PartingTest : public ContactTest, public ::testing::WithParamInterface<PartingCase> {};

// The zone spans y -0.5 to 2.5 and so overlaps the ground as well, yet no case expects the two to
// notify each other: both are static. The lists are compared without regard to order, because the
// crate's events with the zone and with the ground may come in either order within a step.
TEST_P(PartingTest, EveryBeginGetsExactlyOneEnd) {
    auto& g = ground();
    auto* groundLog = g.addComponent<ContactLog>();
    auto& zone = box("Zone", {0, 1, 0}, {3, 3, 3}, 0, true);
    auto* zoneLog = zone.addComponent<ContactLog>();
    auto& rb = crate("Crate", {0, 0.5f, 0});
    auto* crateLog = rb.gameObject().addComponent<ContactLog>();
    steps(20);
    // Both contacts must exist before the parting; otherwise a case that expects silence could
    // pass without testing anything.
    ASSERT_THAT(crateLog->events, ::testing::UnorderedElementsAre("enter Zone", "begin Ground"));
    crateLog->events.clear();
    zoneLog->events.clear();
    groundLog->events.clear();

    // The zone's log is a component of the zone and goes away with it. After rt.destroy the
    // pointer zoneLog may not be followed, so this reference tells whether the zone is still
    // there.
    const fw::ObjectRef zoneLeft(&zone);
    GetParam().part(rt, rb.gameObject(), zone);
    steps(30);
    EXPECT_THAT(crateLog->events, ::testing::UnorderedElementsAreArray(GetParam().crateHears));
    if (zoneLeft) {
        EXPECT_THAT(zoneLog->events, ::testing::UnorderedElementsAreArray(GetParam().zoneHears));
    }
    EXPECT_THAT(groundLog->events, ::testing::UnorderedElementsAreArray(GetParam().groundHears));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PartingTest,
    ::testing::Values(
        PartingCase{"ZoneDeactivated",
                    [](fw::Runtime&, fw::GameObject&, fw::GameObject& z) { z.setActive(false); },
                    {"leave Zone"},
                    {},
                    {}},
        PartingCase{"ZoneDestroyed",
                    [](fw::Runtime& rt, fw::GameObject&, fw::GameObject& z) { rt.destroy(z); },
                    {"leave Zone"},
                    {},
                    {}},
        PartingCase{"ZoneColliderDisabled",
                    [](fw::Runtime&, fw::GameObject&, fw::GameObject& z) {
                        // Only the collider goes; the object stays active and therefore still
                        // hears its own leave, unlike in the case where the whole zone is
                        // deactivated.
                        z.getComponent<fw::BoxCollider>()->setEnabled(false);
                    },
                    {"leave Zone"},
                    {"leave Crate"},
                    {}},
        PartingCase{"CrateColliderDisabled",
                    [](fw::Runtime&, fw::GameObject& c, fw::GameObject&) {
                        c.getComponent<fw::BoxCollider>()->setEnabled(false);
                    },
                    {"leave Zone", "end Ground"},
                    {"leave Crate"},
                    {"end Crate"}},
        PartingCase{"CrateDeactivated",
                    [](fw::Runtime&, fw::GameObject& c, fw::GameObject&) { c.setActive(false); },
                    {},
                    {"leave Crate"},
                    {"end Crate"}},
        PartingCase{"ZoneOffAndOnAgain",
                    [](fw::Runtime&, fw::GameObject&, fw::GameObject& z) {
                        // No step runs between the two calls, so the overlap looks the same to the
                        // steps before and after. The crate still has to hear the old contact end
                        // and a new one start, while the zone, inactive when the old one ended,
                        // hears just the new enter.
                        z.setActive(false);
                        z.setActive(true);
                    },
                    {"leave Zone", "enter Zone"},
                    {"enter Crate"},
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The coin pattern: the rider's handler switches the coin off in its enter notification. Both
// of the rider's colliders reach the coin in the same step, yet the rider hears one enter and
// one leave.
TEST_F(ContactTest, TriggerSwitchedOffInItsEnterHandlerLeavesOnce) {
    auto& rider = rt.createObject("Rider");
    auto* rb = rider.addComponent<fw::RigidBody>();
    rb->useGravity = false;
    // The unit boxes cover y -0.5 to 0.5 and 0.5 to 1.5. The coin, 1.5 high around y = 0.5, covers
    // -0.25 to 1.25 and so meets both at once.
    for (float y : {0.0f, 1.0f}) {
        auto& part = rt.createObject("Part", &rider.transform());
        part.transform().setLocalPosition({0, y, 0});
        part.addComponent<fw::BoxCollider>();
    }
    auto* log = rider.addComponent<ContactLog>();
    log->onEnter = [](const fw::ContactInfo& c) { c.other->setActive(false); };
    auto& coin = box("Coin", {10, 0.5f, 0}, {0.5f, 1.5f, 0.5f}, 0, true);
    auto* coinLog = coin.addComponent<ContactLog>();
    steps(2);
    coin.transform().setPosition({0, 0.5f, 0});
    steps(3);
    EXPECT_THAT(log->events, ElementsAre("enter Coin", "leave Coin"));
    EXPECT_THAT(coinLog->events, IsEmpty()); // switched off before its turn came
    EXPECT_EQ(world->touchingPairCount(), 0u);

    // Still in place, the coin is entered a second time and the handler switches it off again. The
    // balance check right after this single step requires the leave to arrive within it too.
    coin.setActive(true);
    steps(1);
    EXPECT_EQ(log->count("enter"), 2);
    expectBalanced(*log);
}

// A trigger carried by a body: it moves with the body, notices static solids, and never reports
// the body's own colliders.
TEST_F(ContactTest, TriggerOnABodyTravelsWithItAndIgnoresItsOwnParts) {
    // The post's underside is at y = 1.5, above the crate's top at 0.5, so the crate passes
    // beneath it and only the sensor, reaching up to 1.8, can touch it.
    auto& post = box("Post", {6, 2, 0}, {0.5f, 1, 1});
    auto& rb = floating("Rider", {0, 0, 0}, {4, 0, 0});
    auto& sensor = rt.createObject("Sensor", &rb.gameObject().transform());
    sensor.transform().setLocalPosition({0, 1, 0});
    auto* sphere = sensor.addComponent<fw::SphereCollider>();
    sphere->radius = 0.8f;
    sphere->isTrigger = true;
    auto* log = rb.gameObject().addComponent<ContactLog>();
    auto* postLog = post.addComponent<ContactLog>();
    // The sensor's lowest point, y = 0.2, is inside the crate from the start. An empty log after
    // these steps shows that the overlap with the body's own box is not reported.
    steps(10);
    EXPECT_THAT(log->events, IsEmpty());
    // The sphere meets the post while the rider's x is between about 5.13 and 6.87; at 150 steps
    // it has reached 12, well past the leave.
    steps(140);
    EXPECT_THAT(log->events, ElementsAre("enter Post", "leave Post"));
    EXPECT_THAT(postLog->events, ElementsAre("enter Sensor", "leave Sensor"));
    EXPECT_EQ(sphere->attachedRigidBody(), &rb);
    EXPECT_EQ(rb.velocity(), Vec3(4, 0, 0));
}

TEST_F(ContactTest, SceneUnloadEndsEveryContact) {
    ground();
    crate("Crate", {0, 0.5f, 0});
    steps(20);
    ASSERT_EQ(world->touchingPairCount(), 1u);
    // The count has to drop to zero during the unload itself, since no further step runs before it
    // is checked.
    rt.unloadSceneObjects();
    EXPECT_EQ(world->touchingPairCount(), 0u);
}

} // namespace
