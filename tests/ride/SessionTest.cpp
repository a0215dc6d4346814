// The session controller, the body freezer and the ragdoll pose copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RideFixture.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/AssetStore.h"
#include "engine/time/Time.h"
#include "game/core/PrefKeys.h"
#include "game/ride/FreezeRigidBodies.h"
#include "game/ride/GameController.h"
#include "game/ride/RagDollDataCopier.h"
#include "support/TempAssets.h"

using namespace ridetest;

namespace {

using testsupport::TempAssets;

// The root object carries the Player tag, which is what riders() counts, and the given name, by
// which a test tells the templates apart.
std::string riderTemplate(const std::string& name) {
    return R"({"objects": [{"name": ")" + name +
           R"(", "tag": "Player", "components": [{"type": "RigidBody", "mass": 10}]}]})";
}

// Runs GameController on files written to a temporary asset folder. Tests change the preferences,
// the game state or the scene file first and then call switchNow(), because the controller does
// its work while the scene loads.
class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        assets.write("build.json", R"({"scenes": ["GamePlay"]})");
        // Template R0 holds an object named Rider0, and so on to R2, so the name of the created
        // rider shows which entry of Players was used.
        for (int i = 0; i < 3; ++i)
            assets.write("templates/riders/R" + std::to_string(i) + ".json",
                         riderTemplate("Rider" + std::to_string(i)));
        // Ground A has a collider beside its renderer, Ground B just a renderer, and Scenery a
        // renderer without the ground tag. Together they show what hiding the ground may touch and
        // what it must leave alone.
        assets.write("scenes/GamePlay.json", R"({"objects": [
            {"name": "Ground A", "tag": "GroundColliders", "components": [{"type": "MeshRenderer"}, {"type": "BoxCollider"}]},
            {"name": "Ground B", "tag": "GroundColliders", "components": [{"type": "MeshRenderer"}]},
            {"name": "Scenery", "components": [{"type": "MeshRenderer"}]},
            {"name": "GameController", "components": [{"type": "GameController", "Players": ["riders/R0", "riders/R1", "riders/R2"]}]}
        ]})");
        rt = std::make_unique<fw::Runtime>(assets.dir());
        rt->log().setEcho(false);
        fw::registerPhysicsComponents(rt->classes());
        fw::registerRenderComponents(rt->classes());
        registerRideComponents(rt->classes());
        fw::installPhysics(*rt);
        // The list is read from build.json, so that file has to be written before this point.
        rt->scenes().setBuildList(rt->assets().readBuildList());
    }

    int riders() { return static_cast<int>(rt->findObjectsWithTag("Player").size()); }

    // Members are destroyed in reverse order, so the runtime goes before the assets it was built
    // on. Keep this declaration ahead of rt.
    TempAssets assets;
    std::unique_ptr<fw::Runtime> rt;
};

TEST_F(SessionTest, CreatesTheChosenRider) {
    struct Case {
        const char* what;
        int index;
        bool write;
        const char* rider;
    };
    // Index 7 lies beyond the three players, 0 to 2, and falls back to the first rider. For the
    // case that was never chosen the index is not written at all.
    const Case cases[] = {{"never chosen", 0, false, "Rider0"},
                          {"the third", 2, true, "Rider2"},
                          {"out of range", 7, true, "Rider0"}};
    for (const Case& c : cases) {
        // Preferences outlive a scene switch, so without this the index of one case would leak
        // into the next.
        rt->prefs().deleteAll();
        if (c.write) rt->prefs().setInt(PrefKeys::PlayerIndex, c.index);
        rt->scenes().switchNow("GamePlay");
        // From the second case on, a count of one also shows that the previous scene took its
        // rider with it.
        EXPECT_EQ(riders(), 1) << c.what;
        auto* gc = rt->findObjectOfType<GameController>();
        ASSERT_NE(gc, nullptr);
        ASSERT_TRUE(gc->Player) << c.what;
        EXPECT_EQ(gc->Player->name(), c.rider) << c.what;
        EXPECT_EQ(GameController::Static.get(), gc);
    }
}

TEST_F(SessionTest, KeepsARiderTheSceneAlreadyHolds) {
    // The scene is rewritten before its first load. Players still offers a template, so a
    // controller that ignored the rider in the scene would bring the count to two.
    assets.write("scenes/GamePlay.json", R"({"objects": [
        {"name": "MyRider", "tag": "Player"},
        {"name": "GameController", "components": [{"type": "GameController", "Players": ["riders/R1"]}]}]})");
    rt->scenes().switchNow("GamePlay");
    EXPECT_EQ(riders(), 1);
    EXPECT_EQ(rt->findObjectOfType<GameController>()->Player->name(), "MyRider");
}

TEST_F(SessionTest, HidesTheGroundAndResetsTheTimeScale) {
    // These are the leftovers of an ended, paused ride. They are set before the switch, so the
    // checks below can pass only if loading the scene cleared them.
    rt->time().setTimeScale(0);
    GameState::of(*rt).isGameEnd = true;
    rt->scenes().switchNow("GamePlay");
    EXPECT_EQ(rt->time().timeScale(), 1);
    EXPECT_FALSE(GameState::of(*rt).isGameEnd);
    EXPECT_FALSE(rt->find("Ground A")->getComponent<fw::MeshRenderer>()->enabled());
    EXPECT_FALSE(rt->find("Ground B")->getComponent<fw::MeshRenderer>()->enabled());
    EXPECT_TRUE(rt->find("Ground A")->getComponent<fw::BoxCollider>()->enabled())
        << "the collider keeps working";
    EXPECT_TRUE(rt->find("Scenery")->getComponent<fw::MeshRenderer>()->enabled());
}

TEST_F(SessionTest, ACrashChangesNothingHere) {
    rt->scenes().switchNow("GamePlay");
    ToviEvents::OnGameEnd.raise();
    // One second of frames leaves room for a delayed reaction to the crash event as well as an
    // immediate one.
    rt->runFor(1);
    EXPECT_EQ(riders(), 1);
    EXPECT_EQ(rt->time().timeScale(), 1);
}

class BodiesTest : public RideFixture {
  protected:
    fw::RigidBody& crate(fw::Transform* parent, fw::Vec3 at) {
        auto& o = rt.createObject("Crate", parent);
        o.transform().setPosition(at);
        o.addComponent<fw::BoxCollider>();
        auto* b = o.addComponent<fw::RigidBody>();
        b->mass = 5;
        return *b;
    }
};

TEST_F(BodiesTest, FreezesTheBodiesBelowAfterTwoSeconds) {
    ground();
    // The freezer is added while the pile is still empty. The crates come before the first frame,
    // which is early enough for them to be found.
    auto& pile = rt.createObject("Pile");
    auto* freeze = pile.addComponent<FreezeRigidBodies>();
    (void)freeze;
    auto& a = crate(&pile.transform(), {0, 5, 0});
    auto& b = crate(&pile.transform(), {3, 8, 0});
    auto& late = crate(&pile.transform(), {6, 8, 0});
    late.gameObject().setActive(false);

    // Half a second counts, the 3 s at time scale 0 do not, and the next 1.6 s bring the scaled
    // time to 2.1 s, just past the limit of two. Had the pause counted, the crates would be frozen
    // already at 3.5 s, before the first check.
    rt.runFor(0.5);
    rt.time().setTimeScale(0);
    rt.runFor(3);
    rt.time().setTimeScale(1);
    EXPECT_FALSE(a.freezePositionY) << "the pause does not count";
    rt.runFor(1.6);
    EXPECT_TRUE(a.freezePositionX && a.freezePositionY && a.freezePositionZ);
    EXPECT_TRUE(a.freezeRotationX && a.freezeRotationY && a.freezeRotationZ);
    EXPECT_FALSE(b.useGravity);
    EXPECT_FLOAT_EQ(b.drag, 1000);
    EXPECT_FLOAT_EQ(b.angularDrag, 2000);
    const fw::Vec3 held = b.gameObject().transform().position();
    rt.runFor(1);
    EXPECT_NEAR(glm::length(b.gameObject().transform().position() - held), 0, 1e-3f);

    late.gameObject().setActive(true);
    rt.runFor(1);
    EXPECT_TRUE(late.useGravity) << "activated after the freeze: stays free";
    // Starting from y = 8, a drop of more than half a metre shows that the body really moves and
    // does not merely have its flags unset.
    EXPECT_LT(late.gameObject().transform().position().y, 7.5f);
}

TEST_F(BodiesTest, TheRagdollTakesTheAnimatedPose) {
    auto& body = rt.createObject("Body");
    auto& arm = rt.createObject("Arm", &body.transform());
    auto& leg = rt.createObject("Leg", &body.transform());
    // Moving and turning the parent makes the limbs' world poses differ from their local ones; the
    // leg, local (0, -1, 0), stands at (1, 1, 3). Copying local values to the doll would therefore
    // miss.
    body.transform().setPositionAndRotation({1, 2, 3}, fw::quatFromEuler({0, 90, 0}));
    arm.transform().setLocalPosition({0.5f, 1, 0});
    arm.transform().setLocalEulerAngles({0, 0, 40});
    leg.transform().setLocalPosition({0, -1, 0});

    auto& doll = rt.createObject("Ragdoll");
    doll.setActive(false);
    auto& dollArm = rt.createObject("DollArm", &doll.transform());
    auto& dollLeg = rt.createObject("DollLeg", &dollArm.transform());
    auto* copier = doll.addComponent<RagDollDataCopier>();
    // DollLeg hangs under DollArm although the leg is the arm's sibling. Placing a parent carries
    // its children along, so the arm's pair stands before the leg's; the other way round, the arm
    // would drag the finished leg away.
    copier->bodyParts = {{&arm, &dollArm}, {&leg, &dollLeg}};
    doll.setActive(true);
    frame();

    for (auto [from, to] : {std::pair{&arm, &dollArm}, std::pair{&leg, &dollLeg}}) {
        EXPECT_NEAR(glm::length(to->transform().position() - from->transform().position()), 0, 1e-4f)
            << to->name();
        EXPECT_NEAR(fw::angleBetween(to->transform().rotation(), from->transform().rotation()), 0, 1e-2f)
            << to->name();
    }

    auto& empty = rt.createObject("EmptyDoll");
    empty.transform().setPosition({9, 9, 9});
    // With no pairs in bodyParts the call has nothing to copy and must leave its own object where
    // it stands.
    empty.addComponent<RagDollDataCopier>()->SetToPose();
    EXPECT_EQ(empty.transform().position(), fw::Vec3(9, 9, 9));
}

} // namespace
