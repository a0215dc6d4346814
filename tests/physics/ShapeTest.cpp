// Collider shapes, their centre and scale, and a body's compound of child colliders: each must
// come to rest at the height its geometry gives.
#include "PhysicsFixture.h"

using namespace phystest;
using fw::Vec3;

namespace {

// Drops bodies of various shapes onto ground whose top is at y = 0 and compares where they settle
// with the height worked out from their geometry. Each RestCase adds its colliders to a body that
// already exists, and the shared test then steps until it lies still. The tests after the table
// use the same fixture for a tipping compound, for collider fields edited in mid-simulation and
// for raycasts.
struct RestCase {
    const char* name;
    std::function<void(fw::GameObject& root, fw::Runtime& rt)> build; // colliders for the body
    float restingY;                                                   // of the body's object
};

class RestingHeightTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestingHeightTest, BodyRestsOnTheGroundAtItsShapesHeight) {
    ground();
    auto& o = rt.createObject("Body");
    o.transform().setPosition({0, 3, 0});
    auto* rb = o.addComponent<fw::RigidBody>();
    // With rotation frozen the shape keeps the pose it was built in. The standing capsule would
    // otherwise be free to topple and come to rest on its side.
    rb->freezeRotationX = rb->freezeRotationY = rb->freezeRotationZ = true;
    GetParam().build(o, rt);
    // Three seconds, enough for the fall from y = 3 and for settling; the speed check below makes
    // sure that the height was not read in passing.
    steps(150);
    EXPECT_NEAR(o.transform().position().y, GetParam().restingY, 0.02);
    EXPECT_NEAR(glm::length(rb->velocity()), 0, 0.05);
}

// The last value of each case is the distance from the object's origin down to the lowest point of
// its colliders, which is where the origin ends up above the ground.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RestingHeightTest,
    ::testing::Values(RestCase{"Box",
                               [](fw::GameObject& o, fw::Runtime&) {
                                   o.addComponent<fw::BoxCollider>()->size = {1, 2, 1};
                               },
                               1},
                      RestCase{"BoxWithCentre",
                               [](fw::GameObject& o, fw::Runtime&) {
                                   // The default box is 1 high, so moved up by 1 its underside is
                                   // 0.5 above the origin. The origin therefore comes to rest
                                   // below the ground, at -0.5.
                                   o.addComponent<fw::BoxCollider>()->center = {0, 1, 0};
                               },
                               -0.5f},
                      RestCase{"ScaledBox",
                               [](fw::GameObject& o, fw::Runtime&) {
                                   // The scale applies to the default size of 1: a height of 3,
                                   // half of which is 1.5.
                                   o.transform().setLocalScale({2, 3, 2});
                                   o.addComponent<fw::BoxCollider>();
                               },
                               1.5f},
                      RestCase{"Sphere",
                               [](fw::GameObject& o, fw::Runtime&) {
                                   o.addComponent<fw::SphereCollider>()->radius = 0.7f;
                               },
                               0.7f},
                      RestCase{"CapsuleStanding",
                               [](fw::GameObject& o, fw::Runtime&) {
                                   auto* c = o.addComponent<fw::CapsuleCollider>();
                                   c->radius = 0.4f;
                                   // The height includes the round caps, so half of it, 1.5, is
                                   // the resting height. If the caps came on top, it would be 1.9.
                                   c->height = 3;
                               },
                               1.5f},
                      RestCase{"CapsuleLying",
                               [](fw::GameObject& o, fw::Runtime&) {
                                   auto* c = o.addComponent<fw::CapsuleCollider>();
                                   c->radius = 0.4f;
                                   // Direction 2 lays the capsule along z, so only the radius
                                   // counts for its height.
                                   c->direction = 2;
                               },
                               0.4f},
                      RestCase{"ChildColliders",
                               [](fw::GameObject& o, fw::Runtime& rt) {
                                   for (float x : {-1.0f, 1.0f}) {
                                       auto& child = rt.createObject("Foot", &o.transform());
                                       // Each foot reaches 0.25 below its own centre, which is 0.5
                                       // below the body: 0.75 in all. The body itself has no
                                       // collider.
                                       child.transform().setLocalPosition({x, -0.5f, 0});
                                       child.addComponent<fw::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
                                   }
                               },
                               0.75f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ChildCollidersMakeOneBodyThatTipsAsAWhole) {
    ground();
    auto& o = rt.createObject("Hammer");
    o.transform().setPosition({0, 2, 0});
    o.addComponent<fw::RigidBody>();
    auto& head = rt.createObject("Head", &o.transform());
    head.transform().setLocalPosition({1.5f, 0, 0});
    head.addComponent<fw::BoxCollider>()->size = {0.6f, 0.6f, 0.6f};
    auto& handle = rt.createObject("Handle", &o.transform());
    handle.addComponent<fw::BoxCollider>()->size = {3, 0.1f, 0.1f};
    // Four seconds for the heavy end to drop and the rocking to die down.
    steps(200);
    // Resting on the head and the handle's far end, the handle slopes down towards -x.
    const Vec3 headPos = head.transform().position();
    const Vec3 tail = o.transform().transformPoint({-1.5f, 0, 0});
    // The slope tilts the head by a few degrees, which lifts its centre slightly above half its
    // size; the tolerance has to cover that.
    EXPECT_NEAR(headPos.y, 0.3f, 0.03);
    EXPECT_LT(tail.y, 0.15f);
    // Head and tail lie at local x 1.5 and -1.5. A distance that stays at 3 shows that the child
    // moved rigidly with its parent.
    EXPECT_NEAR(glm::distance(headPos, tail), 3, 1e-3);
}

TEST_F(PhysicsTest, EditedColliderFieldsTakeEffect) {
    ground();
    auto& rb = crate("Crate", {0, 0.5f, 0});
    steps(30);
    // Only the field is written, with no call to announce it. The box now reaches 1 m into the
    // ground, and the following steps have to push the crate up to half its new height, 1.5.
    rb.gameObject().getComponent<fw::BoxCollider>()->size = {1, 3, 1};
    steps(60);
    EXPECT_NEAR(rb.position().y, 1.5f, 0.03);

    auto* box = rb.gameObject().getComponent<fw::BoxCollider>();
    box->isTrigger = true; // no longer held up
    // In 0.6 s of free fall the crate drops about 1.8 m, which takes it from 1.5 to below zero.
    steps(30);
    EXPECT_LT(rb.position().y, 0);
}

TEST_F(PhysicsTest, RaycastFindsTheNearestSolidAndOptionallyTriggers) {
    box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& gate = box("Gate", {0, 2, 0}, {4, 1, 4}, 0, true);
    steps(1);
    fw::RaycastHit hit;
    // The gate's top at y = 2.5 lies nearer to the start than the floor's at 0. By default the ray
    // passes through triggers, hence a distance of 5 and not 2.5.
    ASSERT_TRUE(world->raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(&hit.collider->gameObject(), rt.find("Floor"));
    EXPECT_NEAR(hit.distance, 5, 1e-4);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4);
    // The final argument lets triggers count, and then the gate, as the nearer of the two, has to
    // win.
    ASSERT_TRUE(world->raycast({0, 5, 0}, {0, -1, 0}, 10, hit, true));
    EXPECT_EQ(&hit.collider->gameObject(), &gate);
    EXPECT_FALSE(world->raycast({0, 5, 0}, {0, 1, 0}, 10, hit));
}

} // namespace
