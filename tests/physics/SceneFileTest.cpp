// The physics components as template files write them.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "PhysicsFixture.h"

using namespace phystest;

namespace {

// Writes a rider template to a temporary asset folder, loads it through the runtime and checks
// that the component fields arrive and that the rider then stands on its wheels. TempDir owns the
// folder from construction to destruction; the test fills it before the runtime reads it, and the
// physics components are registered before the template that names them is loaded.
class TempDir {
  public:
    TempDir() {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/freewheel-physics-XXXXXX";
        dir_ = mkdtemp(name);
        std::filesystem::create_directories(dir_ + "/templates");
        std::filesystem::create_directories(dir_ + "/scenes");
    }
    ~TempDir() { std::filesystem::remove_all(dir_); }
    // The folder part of the path must already exist, because ofstream creates files but no
    // directories. The stream is a temporary and closes at the end of the statement, so the text
    // is on file before anyone loads it.
    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(dir_ + "/" + relative) << text;
    }
    const std::string& dir() const { return dir_; }

  private:
    std::string dir_;
};

// The root is turned 90 degrees about y, so the wheels, placed along local z, stand apart along
// the floor's long x side. The capsule names its axis by letter, which has to load as the number
// 2.
const char* kRider = R"({ "objects": [ {
  "name": "Rider", "tag": "Player",
  "transform": { "position": [0, 0.6, 0], "rotation": [0, 90, 0] },
  "components": [ { "type": "RigidBody", "mass": 85, "angularDrag": 0.01, "freezePositionZ": true,
                    "freezeRotationX": true, "freezeRotationY": true, "centerOfMass": [0, 0.1, 0] } ],
  "children": [
    { "name": "Body", "components": [ { "type": "CapsuleCollider", "radius": 0.25, "height": 1.2,
                                        "direction": "Z", "center": [0, 0.6, 0] } ] },
    { "name": "BackWheel", "transform": { "position": [0, 0, -0.6] },
      "components": [ { "type": "WheelCollider", "radius": 0.35, "suspensionDistance": 0.2,
                        "spring": 30000, "damper": 2500, "forwardFriction": 1.2 } ] },
    { "name": "FrontWheel", "transform": { "position": [0, 0, 0.6] },
      "components": [ { "type": "WheelCollider", "radius": 0.35, "suspensionDistance": 0.2,
                        "spring": 30000, "damper": 2500 } ] },
    { "name": "Coin", "transform": { "position": [0, 3, 0] },
      "components": [ { "type": "SphereCollider", "radius": 0.3, "isTrigger": true } ] } ] } ] })";

TEST(PhysicsFileTest, TemplateFieldsLoadAndTheRiderStandsOnItsWheels) {
    // Declared before the runtime and so destroyed after it: the assets stay in place for as long
    // as the runtime exists.
    TempDir assets;
    assets.write("templates/Rider.json", kRider);
    fw::Runtime rt(assets.dir());
    rt.log().setEcho(false);
    fw::registerPhysicsComponents(rt.classes());
    fw::installPhysics(rt);
    auto& floor = rt.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<fw::BoxCollider>()->size = {20, 1, 4};

    fw::GameObject& rider = rt.instantiate(rt.loadTemplate("Rider"));
    auto* rb = rider.getComponent<fw::RigidBody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass, 85);
    EXPECT_TRUE(rb->freezePositionZ && rb->freezeRotationX && rb->freezeRotationY && !rb->freezeRotationZ);
    EXPECT_EQ(rb->centerOfMass, fw::Vec3(0, 0.1f, 0));
    auto* body = rider.findChild("Body")->getComponent<fw::CapsuleCollider>();
    EXPECT_EQ(body->direction, 2);
    EXPECT_EQ(body->center, fw::Vec3(0, 0.6f, 0));
    auto* back = rider.findChild("BackWheel")->getComponent<fw::WheelCollider>();
    EXPECT_EQ(back->spring, 30000);
    EXPECT_FLOAT_EQ(back->forwardFriction, 1.2f);
    EXPECT_TRUE(rider.findChild("Coin")->getComponent<fw::SphereCollider>()->isTrigger);

    for (int i = 0; i < 100; ++i)
        rt.runFrame(fw::Time::kFixedStep);
    EXPECT_TRUE(back->isGrounded());
    EXPECT_EQ(back->attachedRigidBody(), rb);
    EXPECT_EQ(body->attachedRigidBody(), rb);
    // The wheel radius plus the full suspension travel, less the amount the springs give way. Two
    // springs of 30000 share the weight of 85 kg, so each shortens by 85 * 9.81 / 60000, about
    // 0.014, which leaves the root at about 0.536.
    EXPECT_NEAR(rider.transform().position().y, 0.35f + 0.2f - 85 * 9.81f / (2 * 30000), 0.01);
}

} // namespace
