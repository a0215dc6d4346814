// What a world holds back past its limits: bodies that stay still and colliders that stay out,
// neither of them turning into static obstacles, and taken in again once what held them goes.
#include <gmock/gmock.h>

#include "PhysicsFixture.h"

using namespace phystest;
using fw::PhysicsWorld;
using fw::Vec3;

namespace {

class LimitsTest : public PhysicsTest {
  protected:
    // A row of crates far enough apart never to meet, high above everything.
    std::vector<fw::RigidBody*> row(std::size_t n) {
        std::vector<fw::RigidBody*> bodies;
        for (std::size_t i = 0; i < n; ++i)
            bodies.push_back(&crate("Crate" + std::to_string(i), {static_cast<float>(i) * 3, 100, 0}));
        return bodies;
    }
    bool logged(const std::string& text) {
        for (const auto& line : rt.log().lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(LimitsTest, BodiesPastTheLimitStayStillUntilTheyComeAgain) {
    auto bodies = row(PhysicsWorld::kMostBodies - 1);
    auto& below = crate("Below", {-10, 95, 0}); // the last to move: it rises through the held one
    below.useGravity = false;
    below.setVelocity({0, 10, 0});
    fw::RigidBody& held = crate("Held", {-10, 100, 0});
    steps(50);
    EXPECT_LT(bodies.front()->position().y, 96) << "the first bodies fall";
    EXPECT_EQ(held.position().y, 100) << "the one past the limit stays still";
    EXPECT_FALSE(held.inWorld());
    EXPECT_GT(below.position().y, 102) << "and its collider is no static obstacle: the other passes through";
    EXPECT_TRUE(logged("'Held' and the bodies after it stay still: 64 rigid bodies move at most"));

    // Another body leaving makes no room for a held one; the held one coming again finds room.
    bodies.front()->gameObject().setActive(false);
    steps(5);
    EXPECT_EQ(held.position().y, 100);
    held.setEnabled(false);
    held.setEnabled(true);
    steps(5);
    EXPECT_TRUE(held.inWorld());
    EXPECT_LT(held.position().y, 100);
}

TEST_F(LimitsTest, CollidersPastABodysLimitStayOutOfItAndOutOfTheWay) {
    auto& root = rt.createObject("Body");
    root.transform().setPosition({0, 100, 0});
    root.addComponent<fw::RigidBody>()->useGravity = false;
    std::vector<fw::Collider*> parts;
    for (std::size_t i = 0; i <= PhysicsWorld::kMostCollidersPerBody; ++i) {
        auto& o = rt.createObject("Part" + std::to_string(i), &root.transform());
        o.transform().setLocalPosition({static_cast<float>(i) * 2, 0, 0});
        parts.push_back(o.addComponent<fw::BoxCollider>());
    }
    fw::Collider& extra = *parts.back();
    auto& faller = crate("Faller", extra.transform().position() + Vec3(0, 3, 0));
    steps(60);
    EXPECT_NE(parts.front()->attachedRigidBody(), nullptr);
    EXPECT_EQ(extra.attachedRigidBody(), nullptr) << "the one past the limit is not part of the body";
    EXPECT_LT(faller.position().y, 99) << "nor static: the crate falls through where it is";
    EXPECT_TRUE(
        logged("'Body/Part64' and the colliders after it stay out: 'Body' carries 64 colliders at most"));

    // A place freed and a new collider come: the held one is looked at again and taken in.
    parts.front()->setEnabled(false);
    rt.createObject("Late").addComponent<fw::SphereCollider>();
    steps(1);
    EXPECT_NE(extra.attachedRigidBody(), nullptr);
}

TEST_F(LimitsTest, CollidersUnderAHeldBodyStayOutAndBecomeStaticWhenItGoes) {
    row(PhysicsWorld::kMostBodies - 1);
    auto& faller = crate("Faller", {-10, 53, 0});
    auto& held = rt.createObject("Held");
    held.transform().setPosition({-10, 50, 0});
    auto* body = held.addComponent<fw::RigidBody>();
    auto& part = rt.createObject("Part", &held.transform());
    part.addComponent<fw::BoxCollider>()->size = {4, 1, 4};
    steps(60);
    EXPECT_LT(faller.position().y, 49) << "the held body's collider is out of the way";

    held.removeComponent(*body); // what was left is a static box
    faller.setPosition({-10, 53, 0});
    faller.setVelocity({0, 0, 0});
    steps(100);
    EXPECT_NEAR(faller.position().y, 51, 0.05) << "it now rests on the box";
}

} // namespace
