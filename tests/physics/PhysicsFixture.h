#pragma once
// Small scenes for the physics tests: ground boxes, ramps, a two-wheeled bike, and a component
// that writes down every contact notification its object receives.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace phystest {

/// Writes down the contact notifications of its object: "begin Ground", "enter Coin", ...
class ContactLog : public fw::Component {
  public:
    std::vector<std::string> events;
    std::vector<std::string> tags;                       // the other collider's object's tag, per event
    std::function<void(const fw::ContactInfo&)> onEnter; // extra reaction to a trigger enter
    std::function<void(const fw::ContactInfo&)> onBegin; // extra reaction to a collision begin

    void onCollisionBegin(const fw::ContactInfo& c) override {
        note("begin", c);
        if (onBegin) onBegin(c);
    }
    void onCollisionEnd(const fw::ContactInfo& c) override { note("end", c); }
    void onTriggerEnter(const fw::ContactInfo& c) override {
        note("enter", c);
        if (onEnter) onEnter(c);
    }
    void onTriggerLeave(const fw::ContactInfo& c) override { note("leave", c); }

    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : events)
            n += e.rfind(prefix, 0) == 0;
        return n;
    }

  private:
    void note(const std::string& kind, const fw::ContactInfo& c) {
        events.push_back(kind + " " + c.other->name());
        tags.push_back(c.other->tag());
    }
};

/// Drives a wheel like the rider does: a motor torque and a cap on the speed along x.
class Driver : public fw::Component {
  public:
    fw::WheelCollider* wheel = nullptr;
    fw::RigidBody* body = nullptr;
    float torque = 5000;
    float maxSpeed = 8;
    std::function<void()> eachTick;

    void physicsTick() override {
        if (eachTick) eachTick();
        if (!wheel || !body) return;
        const fw::Vec3 v = body->velocity();
        if (glm::length(v) < maxSpeed)
            wheel->motorTorque = torque;
        else
            body->setVelocity({maxSpeed, v.y, 0});
    }
};

struct Bike {
    fw::GameObject* root = nullptr;
    fw::RigidBody* body = nullptr;
    fw::GameObject* frame = nullptr;
    fw::WheelCollider* back = nullptr;
    fw::WheelCollider* front = nullptr;
};

constexpr float kWheelRadius = 0.35f;
constexpr float kTravel = 0.2f;
constexpr float kSpring = 20000;
constexpr float kBikeMass = 90;

class PhysicsTest : public ::testing::Test {
  protected:
    PhysicsTest() {
        rt.log().setEcho(false);
        fw::registerPhysicsComponents(rt.classes());
        fw::installPhysics(rt);
        world = fw::physicsOf(rt);
    }

    /// A static box; rotation in degrees about z (a ramp rising along +x for positive angles).
    fw::GameObject& box(const std::string& name, fw::Vec3 centre, fw::Vec3 size, float pitchDegrees = 0,
                        bool trigger = false) {
        auto& o = rt.createObject(name);
        o.transform().setPosition(centre);
        o.transform().setRotation(fw::quatAngleAxis(pitchDegrees, {0, 0, 1}));
        auto* c = o.addComponent<fw::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return o;
    }

    /// Flat ground with its top at y = 0 from x = x0 to x = x1.
    fw::GameObject& ground(float x0 = -20, float x1 = 200, const std::string& name = "Ground") {
        return box(name, {(x0 + x1) / 2, -0.5f, 0}, {x1 - x0, 1, 4});
    }

    /// A 10 m ramp of `degrees` whose surface starts at (x0, 0), rising along +x.
    fw::GameObject& ramp(float x0, float degrees) {
        const float a = degrees * fw::kDegToRad;
        return box("Ramp",
                   {x0 + 5 * std::cos(a) + 0.5f * std::sin(a), 5 * std::sin(a) - 0.5f * std::cos(a), 0},
                   {10, 1, 4}, degrees);
    }

    /// A dynamic body with one box collider on its own object.
    fw::RigidBody& crate(const std::string& name, fw::Vec3 position, fw::Vec3 size = {1, 1, 1}) {
        auto& o = rt.createObject(name);
        o.transform().setPosition(position);
        auto* rb = o.addComponent<fw::RigidBody>();
        o.addComponent<fw::BoxCollider>()->size = size;
        return *rb;
    }

    /// A 90 kg two-wheeler facing +x, held in the x-y plane, frame box on a child object.
    Bike bike(fw::Vec3 position) {
        Bike b;
        b.root = &rt.createObject("Bike");
        b.root->setTag("Player");
        b.root->transform().setPosition(position);
        b.root->transform().setRotation(fw::quatFromEuler({0, 90, 0}));
        b.body = b.root->addComponent<fw::RigidBody>();
        b.body->mass = kBikeMass;
        b.body->freezePositionZ = true;
        b.body->freezeRotationX = true;
        b.body->freezeRotationY = true;
        b.frame = &rt.createObject("Frame", &b.root->transform());
        auto* frameBox = b.frame->addComponent<fw::BoxCollider>();
        frameBox->size = {0.3f, 0.6f, 1.2f};
        frameBox->center = {0, 0.5f, 0};
        auto wheel = [&](const std::string& name, float z) {
            auto& o = rt.createObject(name, &b.root->transform());
            o.transform().setLocalPosition({0, 0, z});
            auto* w = o.addComponent<fw::WheelCollider>();
            w->radius = kWheelRadius;
            w->suspensionDistance = kTravel;
            w->spring = kSpring;
            w->damper = 2000;
            w->forceAppPointDistance = kWheelRadius; // drive at the axle: no wheelies
            return w;
        };
        b.back = wheel("BackWheel", -0.6f);
        b.front = wheel("FrontWheel", 0.6f);
        return b;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i)
            rt.runFrame(fw::Time::kFixedStep);
    }

    fw::Runtime rt;
    fw::PhysicsWorld* world = nullptr;
};

} // namespace phystest
