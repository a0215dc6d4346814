// World values of a transform deep in a hierarchy, read, then read again after a change
// anywhere above or at it: they must follow every change, whatever was read before.
#include <gtest/gtest.h>

#include <functional>

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace {

// The world values from the composed matrices, which share nothing with the transform's own
// world getters. Scales stay uniform so that the matrix carries no shear.
void expectWorldMatchesMatrices(const fw::Transform& t) {
    const fw::Mat4 m = t.localToWorld();
    const fw::Vec3 pos = t.position();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(pos[i], m[3][i], 1e-4f) << "position " << i;
    const fw::Vec3 scale = t.lossyScale();
    const fw::Quat rot = t.rotation();
    const fw::Vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        const fw::Vec3 column(m[i]);
        EXPECT_NEAR(glm::length(column), std::abs(scale[i]), 1e-4f) << "scale " << i;
        const fw::Vec3 want = column / glm::length(column);
        const fw::Vec3 got = rot * axes[i];
        EXPECT_NEAR(glm::length(got - want), 0, 1e-4f) << "axis " << i;
    }
    const fw::Vec3 point(0.5f, -2, 3);
    const fw::Vec3 moved = t.transformPoint(point);
    const fw::Vec4 want = m * fw::Vec4(point, 1);
    EXPECT_NEAR(glm::length(moved - fw::Vec3(want)), 0, 1e-4f) << "a point";
}

TEST(TransformTest, WorldValuesFollowEveryChangeAboveOrAtAnObjectAfterTheyWereRead) {
    struct Case {
        const char* what;
        std::function<void(fw::Transform& a, fw::Transform& b, fw::Transform& c, fw::Transform& other)>
            change;
    };
    const Case cases[] = {
        {"the root moves",
         [](auto& a, auto&, auto&, auto&) {
             a.setPosition({3, -1, 2});
         }},
        {"the root turns",
         [](auto& a, auto&, auto&, auto&) {
             a.rotate({0, 90, 0}, fw::Space::World);
         }},
        {"the root grows",
         [](auto& a, auto&, auto&, auto&) {
             a.setLocalScale({2, 2, 2});
         }},
        {"the middle moves",
         [](auto&, auto& b, auto&, auto&) {
             b.translate({1, 0, 0});
         }},
        {"the middle turns",
         [](auto&, auto& b, auto&, auto&) {
             b.setLocalEulerAngles({0, 0, 45});
         }},
        {"the middle shrinks",
         [](auto&, auto& b, auto&, auto&) {
             b.setLocalScale({0.5f, 0.5f, 0.5f});
         }},
        {"the middle moves under another parent, keeping its world pose",
         [](auto&, auto& b, auto&, auto& other) { b.setParent(&other, true); }},
        {"the middle moves under another parent, keeping its local pose",
         [](auto&, auto& b, auto&, auto& other) { b.setParent(&other, false); }},
        {"the object moves to the root", [](auto&, auto&, auto& c, auto&) { c.setParent(nullptr, false); }},
        {"the object itself moves",
         [](auto&, auto&, auto& c, auto&) {
             c.setPosition({0, 5, 0});
         }},
        {"the object itself turns",
         [](auto&, auto&, auto& c, auto&) {
             c.rotate({30, 0, 0}, fw::Space::Self);
         }},
        {"the object itself grows",
         [](auto&, auto&, auto& c, auto&) {
             c.setLocalScale({3, 3, 3});
         }},
        {"the other root, its new parent, moves after the move",
         [](auto&, auto& b, auto& c, auto& other) {
             b.setParent(&other, false);
             (void)c.position();
             (void)c.rotation();
             other.setPositionAndRotation({-4, 0, 1}, fw::quatFromEuler({0, 0, 90}));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fw::Runtime rt;
        auto& a = rt.createObject("A").transform();
        auto& b = rt.createObject("B", &a).transform();
        auto& c = rt.createObject("C", &b).transform();
        auto& other = rt.createObject("Other").transform();
        a.setPositionAndRotation({1, 2, 3}, fw::quatFromEuler({10, 20, 30}));
        b.setLocalPosition({0, 1, 0});
        b.setLocalEulerAngles({0, 45, 0});
        c.setLocalPosition({2, 0, 0});
        other.setPosition({7, 7, 7});
        other.setLocalScale({1.5f, 1.5f, 1.5f});
        expectWorldMatchesMatrices(c); // reads everything once
        const std::uint64_t stamp = c.worldChangeStamp();
        k.change(a, b, c, other);
        expectWorldMatchesMatrices(b);
        expectWorldMatchesMatrices(c);
        EXPECT_GT(c.worldChangeStamp(), stamp);
        EXPECT_EQ(c.worldChangeStamp(), c.worldChangeStamp());
    }
}

} // namespace
