// The motion decorators: sine movement, rotation and scale, the swing, steady spins, real-time
// motion and noise bobbing.
#include <cmath>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "engine/app/Noise.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "game/track/AutoMoveAndRotate.h"
#include "game/track/ObjectRotate.h"
#include "game/track/TrignometricMovement.h"
#include "game/track/TrignometricRotation.h"
#include "game/track/TrignometricScale.h"
#include "game/track/pingPongRotate.h"
#include "game/track/smoothRandomNoise.h"

using namespace tracktest;

namespace {

// Steps motion components through simulated time and compares the resulting pose with values
// worked out by hand. Every test builds its own TrackWorld, so scene time starts afresh and no
// object carries over. Except for the noise test, they get their object from decorated, which sets
// the fields before activation; some then change the transform before the first frame, because
// several components take their starting pose only there. Frequencies of pi put the sine at 1
// after half a second and at 0 after a whole one, and tolerances on timed motion leave room for
// about a frame.
void expectNear(const fw::Vec3& a, const fw::Vec3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

/// An object created inactive, so that fields can be set before its first activation.
template <class T>
T& decorated(TrackWorld& w, const fw::Vec3& position, const std::function<void(T&)>& configure) {
    // The order matters: the component is added and configured while the object is inactive, so
    // whatever it does on activation already sees the fields and children that configure set up.
    // Activating first would let it start from its defaults.
    fw::GameObject& o = w.rt().createObject("Thing");
    o.setActive(false);
    o.transform().setPosition(position);
    T* c = o.addComponent<T>();
    configure(*c);
    o.setActive(true);
    return *c;
}

TEST(TrignometricMovementTest, EachModeMovesOnlyItsAxes) {
    struct Case {
        MovementMode mode;
        // With a frequency of pi the sine is sin(pi * 0.5) = 1 here, so the offset is the full
        // Distance on the axes that the mode uses.
        fw::Vec3 peak; // offset from the start at t = 0.5 s
    };
    const Case cases[] = {{MovementMode::Horizontal, {3, 0, 0}},
                          {MovementMode::Vertical, {0, 2, 0}},
                          {MovementMode::Diagonal, {3, 2, 0}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.mode));
        TrackWorld w;
        const fw::Vec3 start(1, 4, -2);
        auto& m = decorated<TrignometricMovement>(w, start, [&](TrignometricMovement& m) {
            m.movementMode = k.mode;
            // The 9 on z is there to be ignored: no mode may move that axis, so a mode that
            // applied the whole vector would miss its peak by 9.
            m.Distance = {3, 2, 9};
            m.Frequency = {fw::kPi, fw::kPi, fw::kPi};
        });
        w.run(0.5);
        // Compared exactly because the start is stored as it was, while the position comes out of
        // a sine and needs the tolerance.
        EXPECT_EQ(m.StartPosition, start);
        expectNear(m.thisTrans().position(), start + k.peak);
        w.run(0.5);
        expectNear(m.thisTrans().position(), start); // back at t = 1 s
    }
}

TEST(TrignometricMovementTest, StartsFromTheWorldPositionHeldBeforeTheFirstFrame) {
    TrackWorld w;
    auto& m = decorated<TrignometricMovement>(w, {0, 0, 0}, [](TrignometricMovement& m) {
        m.movementMode = MovementMode::Vertical;
        m.Distance = {0, 2, 0};
        m.Frequency = {0, fw::kPi, 0};
    });
    // Activation has already happened at the origin, so this passes only if the start is read at
    // the first frame. The peak is then 1 + 2 = 3 high at x = 50; a start taken on activation
    // would swing about the origin instead.
    m.thisTrans().setPosition({50, 1, 0}); // placed by a creator after it was copied
    w.run(0.5);
    EXPECT_EQ(m.StartPosition, fw::Vec3(50, 1, 0));
    expectNear(m.thisTrans().position(), {50, 3, 0});
}

TEST(TrignometricRotationTest, TheTurnIsAppliedEveryTickAndAddsUp) {
    TrackWorld w;
    // No field is set, so the turn comes from the component's defaults and the starting angle
    // given below.
    auto& r = decorated<TrignometricRotation>(w, {0, 0, 0}, [](TrignometricRotation& r) {});
    r.thisTrans().setLocalEulerAngles({0, 0, 10});
    for (int i = 0; i < 3; ++i)
        w.rt().runFrame(1.0f / 60);
    // The stored start must stay at 10 while the object itself turns on: 10 + 3 * 10 = 40 after
    // three frames.
    expectNear(r.startingRotation, {0, 0, 10});
    EXPECT_NEAR(r.thisTrans().eulerAngles().z, 40, 1e-3) << "10 degrees per tick on top of the start";
}

TEST(TrignometricRotationTest, TurnFollowsTheSineOfSceneTime) {
    TrackWorld w;
    auto& r = decorated<TrignometricRotation>(w, {0, 0, 0}, [](TrignometricRotation& r) {
        r.Speed = {0, 3, 0};
        r.Frequency = {0, fw::kPi, 0};
    });
    w.run(0.5);
    // Rotation holds the turn of the latest tick, not the angle reached so far: 3 * sin(pi * 0.5)
    // = 3 here, and 3 * sin(pi * 1.5) = -3 a second later. The summed angle would be far larger.
    expectNear(r.Rotation, {0, 3, 0});
    w.run(1.0);
    expectNear(r.Rotation, {0, -3, 0});
}

// Where no frame is drawn, a spinner turns only where the turn reaches beyond its own picture:
// the objects hanging from it off its origin or doing more than being drawn, a collider (but a
// sphere about its origin), a frame drawn after all.
TEST(DecorationSightTest, AnUnseenSpinnerStandsStillAndOneThatMovesMoreTurns) {
    enum class Child { None, Off, Picture, Collider, WithChild };
    struct Case {
        const char* what;
        bool pictures; // a screenshot or a benchmark will draw
        Child child;
        bool box, sphere;
        // Whether the spinner is expected to turn: three frames of 10 degrees take it from 10 to
        // 40, otherwise it stays at 10.
        bool turns;
    };
    // The rows come in pairs that differ in one respect. A picture at the origin may be left
    // unturned, but the same child with a collider, or with a child of its own, may not; a box
    // changes what it covers as it turns, a centred sphere does not.
    const Case cases[] = {
        {"headless, nothing drawn, nothing on it", false, Child::None, false, false, false},
        {"a screenshot is asked for", true, Child::None, false, false, true},
        {"a child hangs from it off its origin", false, Child::Off, false, false, true},
        {"a picture hangs at its origin", false, Child::Picture, false, false, false},
        {"a child at its origin has a collider", false, Child::Collider, false, false, true},
        {"a child at its origin holds another", false, Child::WithChild, false, false, true},
        {"it has a box collider", false, Child::None, true, false, true},
        {"a coin's sphere about its origin", false, Child::None, false, true, false},
        {"a coin's sphere and disc", false, Child::Picture, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrackWorld w;
        fw::RenderOptions render;
        render.pictures = c.pictures;
        fw::installRenderer(w.rt(), render);
        // The children and colliders are attached inside configure, before activation, so the
        // spinner has them from its first frame on.
        auto& r = decorated<TrignometricRotation>(w, {0, 0, 0}, [&](TrignometricRotation& r) {
            r.thisTrans().setLocalEulerAngles({0, 0, 10});
            if (c.child != Child::None) {
                fw::GameObject& blade = w.rt().createObject("Blade");
                // Passing false keeps the child's local pose instead of its world pose, so the
                // blade sits at the spinner's origin without taking on a counter-rotation for the
                // spinner's 10 degrees.
                blade.transform().setParent(&r.thisTrans(), false);
                if (c.child == Child::Off) blade.transform().setLocalPosition({0, 2, 0});
                if (c.child == Child::Picture) blade.addComponent<fw::MeshRenderer>();
                if (c.child == Child::Collider) blade.addComponent<fw::BoxCollider>();
                if (c.child == Child::WithChild)
                    w.rt().createObject("Tip").transform().setParent(&blade.transform(), false);
            }
            if (c.box) r.gameObject().addComponent<fw::BoxCollider>();
            if (c.sphere) r.gameObject().addComponent<fw::SphereCollider>();
        });
        for (int i = 0; i < 3; ++i)
            w.rt().runFrame(1.0f / 60);
        EXPECT_NEAR(r.thisTrans().eulerAngles().z, c.turns ? 40 : 10, 1e-3);
    }
}

// A picture at the origin that is moved off it, or given a part that does more, is carried round
// from then on; where it stands meanwhile is where a turning spinner would have it.
TEST(DecorationSightTest, APictureMovedOffTheOriginLaterIsCarriedRoundFromThen) {
    TrackWorld w;
    fw::installRenderer(w.rt(), {});
    fw::GameObject* disc = nullptr;
    auto& r = decorated<ObjectRotate>(w, {3, 1, 0}, [&](ObjectRotate& r) {
        r.speedVector = {0, 0, 60};
        disc = &w.rt().createObject("Disc");
        // The disc keeps its local zero and so lands on the spinner at (3, 1, 0). Keeping its
        // world position would leave it off the origin, and the spinner would turn from the start.
        disc->transform().setParent(&r.transform(), false);
        disc->addComponent<fw::MeshRenderer>();
    });
    w.run(0.5);
    EXPECT_LT(glm::length(disc->transform().position() - fw::Vec3(3, 1, 0)), 1e-5f);
    const float still = r.transform().eulerAngles().z;
    EXPECT_NEAR(still, 0, 1e-3) << "nobody sees how it faces meanwhile";
    // This move, made while the game runs, is what must set the spinner going: the decision to
    // stand still cannot be taken once and kept.
    disc->transform().setLocalPosition({1, 0, 0});
    w.run(0.5);
    // Only the half second after the move counts, 60 * 0.5 = 30 degrees. At 60 frames a second one
    // frame is one degree, so 1.5 allows for a frame more or less.
    EXPECT_NEAR(r.transform().eulerAngles().z, still + 30, 1.5) << "half a second at 60 degrees a second";
    // The expected place is worked out from the angle actually reached, so the frame tolerance
    // above does not blur this check. At 30 degrees the disc stands at about (3.87, 1.5, 0).
    const float a = fw::kDegToRad * r.transform().eulerAngles().z;
    EXPECT_LT(glm::length(disc->transform().position() - fw::Vec3(3 + std::cos(a), 1 + std::sin(a), 0)),
              1e-4f);
}

TEST(TrignometricScaleTest, PulsesAboutTheStartingScale) {
    struct Case {
        fw::Vec3 speed, atHalfSecond;
    };
    // The sine is added to the start, not multiplied with it: at its peak (2, 3, 4) + (1, 0, 0.5)
    // = (3, 3, 4.5). A zero speed leaves an axis alone.
    const Case cases[] = {{{0, 0, 0}, {2, 3, 4}}, {{1, 0, 0.5f}, {3, 3, 4.5f}}};
    for (const Case& k : cases) {
        TrackWorld w;
        auto& s = decorated<TrignometricScale>(w, {0, 0, 0}, [&](TrignometricScale& s) {
            s.Speed = k.speed;
            s.Frequency = {fw::kPi, fw::kPi, fw::kPi};
        });
        // Set after activation but before the first frame, which is when the starting scale is
        // taken.
        s.thisTrans().setLocalScale({2, 3, 4});
        w.run(0.5);
        EXPECT_EQ(s.startingScale, fw::Vec3(2, 3, 4));
        expectNear(s.thisTrans().localScale(), k.atHalfSecond);
    }
}

TEST(PingPongRotateTest, SwingRestartsFromRestAndTurnsEveryInterval) {
    TrackWorld w;
    auto& p = decorated<pingPongRotate>(w, {0, 0, 0}, [](pingPongRotate& p) { p.InvokeTime = {2, 2}; });
    // The runs stop just before and just after each turn, at 1.95, 2.05, 3.95 and 4.05 s, so a
    // turn that comes early or late by more than a few frames shows up.
    w.run(1.95);
    EXPECT_FLOAT_EQ(p.rotateSpeed, 10);
    EXPECT_GT(p.rotar.z, 5) << "swinging up";
    // Euler angles may be reported a full circle apart, so the angle is reduced before it is
    // compared with the component's own count.
    EXPECT_NEAR(std::fmod(p.thisTrans().localEulerAngles().z, 360.0f), p.rotar.z, 1e-2);
    w.run(0.1);
    EXPECT_FLOAT_EQ(p.rotateSpeed, -10) << "turned at 2 s";
    EXPECT_LT(std::fabs(p.rotar.z), 1) << "back near the rest angle";
    w.run(1.9);
    EXPECT_LT(p.rotar.z, -1) << "now swinging the other way";
    w.run(0.1);
    EXPECT_FLOAT_EQ(p.rotateSpeed, 10) << "turned again at 4 s";
}

TEST(PingPongRotateTest, CatchUpEasesTowardsTheSpeed) {
    TrackWorld w;
    auto& p = decorated<pingPongRotate>(w, {0, 0, 0}, [](pingPongRotate& p) {
        // Far beyond the length of the test, so no turn changes the sign of the speed.
        p.InvokeTime = {100, 100};
        p.catchUpSpeed = 1000; // the lerp factor is clamped to 1: catchUp jumps to the speed
    });
    w.rt().runFrame(1.0f / 60);
    EXPECT_FLOAT_EQ(p.catchUp, 10);
    // One frame at the full speed: 10 degrees a second for 1/60 s is about 0.167 degrees.
    EXPECT_NEAR(p.rotar.z, 10.0f / 60, 1e-4);
}

TEST(ObjectRotateTest, SpinsAboutOwnOrWorldAxes) {
    for (fw::Space space : {fw::Space::Self, fw::Space::World}) {
        SCOPED_TRACE(static_cast<int>(space));
        TrackWorld w;
        auto& r = decorated<ObjectRotate>(w, {0, 0, 0}, [&](ObjectRotate& r) {
            r.speedVector = {0, 90, 0};
            r.space = space;
        });
        // Without a tilt the own and the world Y axis would coincide and both spaces would give
        // the same result.
        const fw::Quat tilt = fw::quatFromEuler({90, 0, 0});
        r.transform().setRotation(tilt);
        w.run(1.0);
        const fw::Quat turn = fw::quatAngleAxis(90, {0, 1, 0});
        // In a quaternion product the right factor acts first, so a turn about the own axis goes
        // on the right of the tilt and one about the world axis on the left.
        const fw::Quat expected = space == fw::Space::Self ? tilt * turn : turn * tilt;
        EXPECT_LT(fw::angleBetween(r.transform().rotation(), expected), 0.5f);
    }
}

TEST(AutoMoveAndRotateTest, RealTimeKeepsMovingWhilePaused) {
    struct Case {
        bool ignoreTimescale;
        float timeScale;
        float expectX;
    };
    // The distance is 2 units a second times the time scale, or times 1 when the scale is ignored:
    // a scale of 0.5 gives 1 or 2 units.
    const Case cases[] = {{false, 1, 2}, {false, 0, 0}, {false, 0.5f, 1}, {true, 0, 2}, {true, 0.5f, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.ignoreTimescale << " " << k.timeScale);
        TrackWorld w;
        auto& a = decorated<AutoMoveAndRotate>(w, {0, 0, 0}, [&](AutoMoveAndRotate& a) {
            a.moveUnitsPerSecond.value = {2, 0, 0};
            a.moveUnitsPerSecond.space = fw::Space::World;
            a.rotateDegreesPerSecond.value = {0, 30, 0};
            a.ignoreTimescale = k.ignoreTimescale;
        });
        w.rt().runFrame(1.0f / 60); // start-up frame
        // The baselines are read after the start-up frame, which ran at the normal scale; its
        // motion would otherwise count even in the paused cases.
        const float x0 = a.transform().position().x;
        const float yaw0 = a.transform().eulerAngles().y;
        w.rt().time().setTimeScale(k.timeScale);
        w.run(1.0);
        EXPECT_NEAR(a.transform().position().x - x0, k.expectX, 0.02f);
        // 30 degrees go with every 2 units, hence 15 per unit: an expected x of 1 means a yaw of
        // 15 degrees.
        EXPECT_NEAR(a.transform().eulerAngles().y - yaw0, k.expectX * 15, 0.3f);
    }
}

TEST(AutoMoveAndRotateTest, MovesAlongOwnAxesByDefault) {
    TrackWorld w;
    auto& a = decorated<AutoMoveAndRotate>(w, {0, 0, 0}, [](AutoMoveAndRotate& a) {
        a.moveUnitsPerSecond.value = {0, 0, 1};
    });
    a.transform().setLocalEulerAngles({0, 90, 0}); // own +Z is world +X
    w.run(1.0);
    expectNear(a.transform().position(), {1, 0, 0}, 0.03f);
}

TEST(SmoothRandomNoiseTest, ReplacesOnlyTheLocalHeight) {
    TrackWorld w;
    fw::GameObject& parent = w.rt().createObject("Holder");
    parent.transform().setPosition({0, 10, 0});
    fw::GameObject& o = w.rt().createObject("Bob", &parent.transform());
    // The height of 9 must vanish and the parent's 10 must not enter: the noise replaces the local
    // y and adds to nothing.
    o.transform().setLocalPosition({3, 9, -4});
    auto* n = o.addComponent<smoothRandomNoise>();
    std::set<float> heights;
    for (int i = 0; i < 120; ++i) {
        w.rt().runFrame(1.0f / 60);
        const fw::Vec3 p = o.transform().localPosition();
        ASSERT_FLOAT_EQ(p.x, 3);
        ASSERT_FLOAT_EQ(p.z, -4);
        // Read after the frame, so it is the same scene time that the component used in it.
        const float t = static_cast<float>(w.rt().time().timeSinceLevelLoad());
        // Noise from 0 to 1 is spread over -0.25 to 0.25: a value of 0.5 gives 0 and a value of 1
        // gives 0.25.
        ASSERT_NEAR(p.y, 0.25f * (2 * fw::perlinNoise(0, t) - 1), 1e-5);
        ASSERT_LE(std::fabs(p.y), 0.25f + 1e-5f);
        heights.insert(p.y);
    }
    EXPECT_EQ(n->thisTrans.get(), &o);
    EXPECT_GT(heights.size(), 60u) << "it moves";
}

} // namespace
