/*
 * Builds a small ride inside a plain Runtime and lets tests drive it frame by frame. Input handed
 * to frame() waits in feed_ until the runtime's input hook plays it into fw::Input, so components
 * meet it at the usual point of the frame. The builder methods add objects to the same rt, and
 * ridingRider() chains them: scenery and rider first, one frame to let the components start, then
 * the game-start event and a tap, after which the rider must be alive. Raising the event before
 * that first frame would break this order.
 */
#pragma once
// A small ride: a flat ground box, the input controller, the gameplay camera and a rider built
// in code with the parts the ride's components expect.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiModule.h"
#include "game/core/Tovi.h"
#include "game/core/ToviEvents.h"
#include "game/ride/CameraControler.h"
#include "game/ride/InputController.h"
#include "game/ride/PlayerCollisions.h"
#include "game/ride/PlayerController.h"
#include "game/ride/RideComponents.h"
#include "support/EventCounter.h"

namespace ridetest {

using testsupport::EventCounter;

/// The rider's parts, for tests that poke at them.
struct Rider {
    // The pointers own nothing. They refer to objects held by the fixture's runtime and go stale
    // once the rider is destroyed.
    fw::GameObject* root = nullptr;
    PlayerController* controller = nullptr;
    PlayerCollisions* collisions = nullptr;
    fw::RigidBody* body = nullptr;
    fw::WheelCollider* back = nullptr;
    fw::WheelCollider* front = nullptr;
    fw::GameObject* character = nullptr;
    fw::GameObject* mesh = nullptr;
    fw::GameObject* wheelVisual = nullptr;
};

class RideFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        rt.log().setEcho(false);
        fw::registerPhysicsComponents(rt.classes());
        fw::registerUiComponents(rt.classes());
        registerRideComponents(rt.classes());
        fw::installPhysics(rt);
        rt.screen().width = 1080;
        rt.screen().height = 1920;
        rt.onInputRead = [this](fw::Runtime& r) {
            for (auto& feed : feed_)
                feed(r.input());
            // Feeds are played in the order they were queued and then dropped. Without this a
            // press would be repeated in the frames that follow.
            feed_.clear();
        };
    }

    /// Runs one frame of 1/60 s whose input is what `feed` gives.
    void frame(const std::function<void(fw::Input&)>& feed = {}) {
        // Calling an empty std::function throws, so a frame without input queues nothing.
        if (feed) feed_.push_back(feed);
        rt.runFrame(1.0f / 60);
    }
    /// A tap: down in one frame, up in the next.
    void tap(fw::Vec2 at = {500, 500}) {
        // Press and release need a frame of their own, so a tap moves the world on by 2/60 s. The
        // point is captured by value because the lambda runs later, from the input hook.
        frame([at](fw::Input& in) { in.pointerPress(at); });
        frame([at](fw::Input& in) { in.pointerRelease(at); });
    }
    void key(fw::Key k) {
        frame([k](fw::Input& in) { in.pressKey(k); });
        frame([k](fw::Input& in) { in.releaseKey(k); });
    }

    fw::PhysicsWorld& world() { return *fw::physicsOf(rt); }

    fw::GameObject& ground(float length = 400, float x = 150) {
        auto& g = rt.createObject("Ground");
        g.setTag("GroundColliders");
        // The box is 1 high and centred at -0.5, which puts its top at y = 0. The default length
        // of 400 around x = 150 spans -50 to 350.
        g.transform().setPosition({x, -0.5f, 0});
        g.addComponent<fw::BoxCollider>()->size = {length, 1, 10};
        return g;
    }

    /// A static box (an obstacle, a coin, a save point) centred at `at`.
    fw::GameObject& box(const std::string& name, const std::string& tag, fw::Vec3 at, fw::Vec3 size,
                        bool trigger) {
        auto& o = rt.createObject(name);
        o.setTag(tag);
        o.transform().setPosition(at);
        auto* c = o.addComponent<fw::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return o;
    }

    InputController& inputController() {
        auto& o = rt.createObject("InputController");
        return *o.addComponent<InputController>();
    }

    CameraControler& camera() {
        auto& o = rt.createObject("Main Camera");
        auto* c = o.addComponent<CameraControler>();
        c->offset = {2, 2.5f, -11};
        return *c;
    }

    /// A rider at `at` (before the preference "x" moves it) with the tuning of the shipped riders.
    Rider rider(fw::Vec3 at = {0, 0.05f, 0}) {
        Rider r;
        auto& root = rt.createObject("Rider");
        // Components of an inactive object are created on its first activation. Keeping the root
        // inactive until the end lets PlayerController wake with its wheels, collider and mesh
        // already assigned.
        root.setActive(false);
        root.setTag("Player");
        root.transform().setPosition(at);
        // The quarter turn maps the bike's local z onto world x, so the front wheel at local z =
        // 0.55 leads in the direction of travel.
        root.transform().setEulerAngles({0, 90, 0});
        r.root = &root;

        r.body = root.addComponent<fw::RigidBody>();
        r.body->mass = 700;
        r.body->angularDrag = 0.01f;
        // Holding position z and the rotations x and y leaves the body movement in x and y and a
        // turn about z.
        r.body->freezePositionZ = true;
        r.body->freezeRotationX = true;
        r.body->freezeRotationY = true;
        r.body->centerOfMass = {0, 0.5f, 0};

        auto& frame = rt.createObject("CycleCollider", &root.transform());
        auto* fb = frame.addComponent<fw::BoxCollider>();
        fb->size = {0.3f, 0.5f, 1.5f};
        fb->center = {0, 0.6f, 0};

        auto& character = rt.createObject("CharacterCollider", &root.transform());
        auto* cap = character.addComponent<fw::CapsuleCollider>();
        cap->radius = 0.25f;
        cap->height = 1.0f;
        cap->center = {0, 1.35f, -0.1f};
        r.character = &character;

        // Both wheels share one tuning and differ in z alone; at -0.55 and 0.55 they stand 1.1
        // apart.
        auto wheel = [&](const char* name, float z) {
            auto& w = rt.createObject(name, &root.transform());
            w.transform().setLocalPosition({0, 0.68f, z});
            auto* wc = w.addComponent<fw::WheelCollider>();
            wc->radius = 0.35f;
            wc->suspensionDistance = 0.4f;
            wc->spring = 50000;
            wc->damper = 15000;
            wc->forceAppPointDistance = 0.5f;
            wc->forwardFriction = 1.8f;
            return wc;
        };
        r.back = wheel("BackWheel", -0.55f);
        r.front = wheel("FrontWheel", 0.55f);

        auto& mesh = rt.createObject("BikeMesh", &root.transform());
        r.mesh = &mesh;
        auto& wv = rt.createObject("WheelVisual", &mesh.transform());
        r.wheelVisual = &wv;

        r.controller = root.addComponent<PlayerController>();
        r.controller->backWheel = r.back;
        r.controller->frontWheel = r.front;
        r.controller->CharacterCollider = &character;
        r.controller->bikeMeshTrans = &mesh;
        r.controller->wheels = {&wv};
        r.controller->jumpHeight = 6.5f;
        r.controller->JumpMovingSpeed = 11;
        r.collisions = root.addComponent<PlayerCollisions>();
        root.setActive(true);
        return r;
    }

    /// A rider on flat ground, started and riding.
    Rider ridingRider(fw::Vec3 at = {0, 0.05f, 0}) {
        ground();
        inputController();
        camera();
        Rider r = rider(at);
        frame();
        ToviEvents::OnGameStart.raise();
        tap();
        // gtest's ASSERT macros return without a value and so do not compile in a function that
        // returns a Rider. With EXPECT the test goes on after a failure here.
        EXPECT_EQ(r.controller->currentPlayerState, playerStates::alive);
        return r;
    }

    fw::Runtime rt;

  private:
    std::vector<std::function<void(fw::Input&)>> feed_;
};

} // namespace ridetest
