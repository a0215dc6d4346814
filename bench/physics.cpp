// One physics step of the ride: a two-wheeled rider among 300 static track boxes and 100 coin
// triggers, driven and capped as the rider controller does it.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace {

constexpr int kBoxes = 300;
constexpr int kTriggers = 100;
// Pieces are centred this far apart from x = 0, so 300 of them reach from about -1 to 599.
constexpr float kPiece = 2; // metres of track per box

class CoinCounter : public fw::Component {
  public:
    int coins = 0;
    void onTriggerEnter(const fw::ContactInfo&) override { ++coins; }
};

struct Ride {
    fw::Runtime rt;
    fw::PhysicsWorld* world = nullptr;
    fw::GameObject* rider = nullptr;
    fw::RigidBody* body = nullptr;
    fw::WheelCollider* back = nullptr;
    std::vector<fw::GameObject*> coins;

    Ride() {
        rt.log().setEcho(false);
        fw::registerPhysicsComponents(rt.classes());
        fw::installPhysics(rt);
        world = fw::physicsOf(rt);
        for (int i = 0; i < kBoxes; ++i) {
            auto& piece = rt.createObject("Piece");
            // Every fifth piece is a low bump, so the rider keeps leaving and meeting the ground.
            const float tilt = i % 5 == 4 ? 6.0f : 0.0f;
            // The box is 1 high, so a centre at -0.5 puts a level top at y = 0; tilted by 6
            // degrees, the far end rises about 0.1 above that.
            piece.transform().setPosition({i * kPiece, -0.5f, 0});
            piece.transform().setRotation(fw::quatAngleAxis(tilt, {0, 0, 1}));
            piece.addComponent<fw::BoxCollider>()->size = {kPiece, 1, 4};
        }
        for (int i = 0; i < kTriggers; ++i) {
            auto& coin = rt.createObject("Coin");
            // One coin every 2 * 300 / 100 = 6 m: x = 3, 9, 15 and so on to 597. kPiece being a
            // float keeps the division from truncating.
            coin.transform().setPosition({3.0f + i * kPiece * kBoxes / kTriggers, 1.0f, 0});
            auto* c = coin.addComponent<fw::BoxCollider>();
            c->size = {0.5f, 0.5f, 0.5f};
            c->isTrigger = true;
            coins.push_back(&coin);
        }
        rider = &rt.createObject("Rider");
        // The height is the wheel radius 0.35 plus the suspension distance 0.2, so at full reach
        // the wheels just touch the track top.
        rider->transform().setPosition({2, 0.55f, 0});
        // Turns the rider's own z axis onto world x, so the wheel at local z = -0.6 is the rear
        // one, at x = 1.4.
        rider->transform().setRotation(fw::quatFromEuler({0, 90, 0}));
        body = rider->addComponent<fw::RigidBody>();
        body->mass = 90;
        // Leaves travel along x and y and pitching about z free, which keeps the ride in one
        // vertical plane.
        body->freezePositionZ = body->freezeRotationX = body->freezeRotationY = true;
        rider->addComponent<CoinCounter>();
        auto& frame = rt.createObject("Frame", &rider->transform());
        auto* box = frame.addComponent<fw::BoxCollider>();
        box->size = {0.3f, 0.6f, 1.2f};
        box->center = {0, 0.5f, 0};
        for (float z : {-0.6f, 0.6f}) {
            auto& w = rt.createObject("Wheel", &rider->transform());
            w.transform().setLocalPosition({0, 0, z});
            auto* wheel = w.addComponent<fw::WheelCollider>();
            wheel->radius = 0.35f;
            wheel->suspensionDistance = 0.2f;
            wheel->spring = 20000;
            wheel->damper = 2000;
            wheel->forceAppPointDistance = 0.35f;
            if (z < 0) back = wheel;
        }
    }

    // What the rider controller does in its physics tick, then the world's step.
    void step() {
        const fw::Vec3 v = body->velocity();
        // Below 15 the rear wheel pushes; from 15 up the speed is set outright and v.y kept. A
        // velocity of (16, 0.2, 0) becomes (15, 0.2, 0), while (15.5, 1.5, 0), with more than 1 of
        // vertical speed, drops to (4, 1.5, 0).
        if (glm::length(v) < 15)
            back->motorTorque = 5000;
        else
            body->setVelocity({std::abs(v.y) > 1 ? 4.0f : 15.0f, v.y, 0});
        // Falling faster than 0.1 brings the stronger gravity, set before the step so that it
        // already acts in it.
        world->setGravity({0, v.y < -0.1f ? -29.81f : -9.81f, 0});
        world->physicsStep(rt, fw::Time::kFixedStep);
        // Past x = 580 the rider is put back near the start, so a long run does not ride off the
        // end of the track.
        if (rider->transform().position().x > (kBoxes - 10) * kPiece)
            rider->transform().setPosition({2, 1, 0});
    }
};

void BM_RideStep(benchmark::State& state) {
    Ride ride;
    // Untimed steps that get the rider moving from standstill; coins met here are in the reported
    // count too.
    for (int i = 0; i < 200; ++i)
        ride.step();
    for (auto _ : state)
        ride.step();
    state.counters["x"] = ride.rider->transform().position().x;
    state.counters["coins"] = static_cast<double>(ride.rider->getComponent<CoinCounter>()->coins);
}
BENCHMARK(BM_RideStep)->Unit(benchmark::kMicrosecond);

// The same with every coin moved by a decorator each step (static colliders that follow).
void BM_RideStepMovingCoins(benchmark::State& state) {
    Ride ride;
    for (int i = 0; i < 200; ++i)
        ride.step();
    float t = 0;
    for (auto _ : state) {
        t += fw::Time::kFixedStep;
        // The angle comes from the total time, 90 degrees a second, and is set before the step, so
        // the step meets 100 triggers that have just moved.
        for (fw::GameObject* c : ride.coins)
            c->transform().setLocalRotation(fw::quatAngleAxis(t * 90, {0, 1, 0}));
        ride.step();
    }
}
BENCHMARK(BM_RideStepMovingCoins)->Unit(benchmark::kMicrosecond);

} // namespace
