// Background leapfrogging, the round-robin pool and the developer reload key.
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/track/PoolManager.h"
#include "game/track/RestartLevel.h"
#include "game/track/TripleTransformRepeater.h"

using namespace tracktest;

namespace {

/// Three hills 100 apart that leap 300 for every 100 the main camera advances.
struct HillLayer {
    // The tagged camera is created second, so a search that simply took the first camera would
    // track the wrong one. The holder stays inactive until its pieces and distances are set, and
    // one frame then runs with the camera at its starting point, from which later advances are
    // measured.
    HillLayer() {
        world.rt().createObject("Other Camera").addComponent<fw::Camera>(); // not the main one
        camera = &world.rt().createObject("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<fw::Camera>();
        fw::GameObject& holder = world.rt().createObject("Hills");
        holder.setActive(false);
        repeater = holder.addComponent<TripleTransformRepeater>();
        for (int i = 0; i < 3; ++i) {
            fw::GameObject& piece = world.rt().createObject("Hill" + std::to_string(i), &holder.transform());
            piece.transform().setLocalPosition({100.0f * i, 0, 0});
            pieces.push_back(&piece);
            repeater->transforms.emplace_back(&piece);
        }
        repeater->ChangeTrackingDistance = 100;
        // The leap is three times the spacing of 100, so a piece from the back lands one spacing
        // beyond the front: with hills at 0, 100 and 200, the first goes to 300.
        repeater->DistanceToChange = 300;
        holder.setActive(true);
        world.rt().runFrame(1.0f / 60);
    }
    // Moves the camera and runs a single frame, so the repeater sees the whole move as one
    // advance. The height and depth do not affect the leaps.
    void cameraTo(float x) {
        camera->transform().setPosition({x, 2, -10});
        world.rt().runFrame(1.0f / 60);
    }
    // The positions come in the order of creation, not from left to right, so each entry keeps
    // following the same hill.
    std::vector<float> xs() const {
        std::vector<float> out;
        for (auto* p : pieces)
            out.push_back(p->transform().position().x);
        return out;
    }

    TrackWorld world;
    fw::GameObject* camera = nullptr;
    TripleTransformRepeater* repeater = nullptr;
    std::vector<fw::GameObject*> pieces;
};

// The layer is a struct of its own so that a test can also build two of them side by side, each
// with its own world.
class RepeaterTest : public ::testing::Test, protected HillLayer {};

// Each move after the first check goes 100.5 beyond the last leap, just over the distance, so one
// piece leaps at a time in the order 0, 1, 2. After the third leap the index is back at 0 and the
// first hill leaps again, from 300 to 600.
TEST_F(RepeaterTest, PiecesLeapInTurnOncePerDistance) {
    EXPECT_EQ(repeater->TrackingTrans.get(), camera);
    cameraTo(100);
    EXPECT_EQ(xs(), (std::vector<float>{0, 100, 200})) << "exactly the distance is not a leap";
    cameraTo(100.5f);
    EXPECT_EQ(xs(), (std::vector<float>{300, 100, 200}));
    cameraTo(201);
    EXPECT_EQ(xs(), (std::vector<float>{300, 400, 200}));
    cameraTo(301.5f);
    EXPECT_EQ(xs(), (std::vector<float>{300, 400, 500}));
    EXPECT_EQ(repeater->CurrentTransID, 0);
    cameraTo(402);
    EXPECT_EQ(xs(), (std::vector<float>{600, 400, 500}));
    EXPECT_FLOAT_EQ(repeater->lastPos, 402);
}

TEST_F(RepeaterTest, AFarJumpGetsEveryLeapOwedAtOnce) {
    // An advance of 1000 is strictly more than nine distances but not more than ten. Nine leaps
    // are three per hill, so each moves by 3 * 300 = 900.
    cameraTo(1000);
    EXPECT_EQ(xs(), (std::vector<float>{900, 1000, 1100})) << "nine leaps, as riding there makes";
    cameraTo(1000); // no further advance: nothing
    EXPECT_EQ(xs(), (std::vector<float>{900, 1000, 1100}));
    // Half a unit more is enough for the tenth leap, so the advance left over from the jump was
    // kept. It is the first hill's turn, from 900 to 1200.
    cameraTo(1000.5f);
    EXPECT_EQ(xs(), (std::vector<float>{1200, 1000, 1100})) << "and on from there as on the way";
    cameraTo(1200.5f);
    EXPECT_EQ(xs(), (std::vector<float>{1200, 1300, 1100})) << "just over two distances: two leaps";
}

TEST(RepeaterJumpTest, AJumpEndsWithThePiecesWhereRidingThereLeavesThem) {
    // The targets are multiples of 0.25, which floats hold exactly at this size, so the ride adds
    // up without rounding and the positions can be compared for equality. At 250.5 both layers
    // have made two leaps and stand at 300, 400 and 200.
    for (const float to : {250.5f, 1234.5f, 5650.25f}) {
        HillLayer ridden;
        for (float x = 0; x < to; x += 0.25f)
            ridden.cameraTo(x);
        // The loop stops short of the target, so this last step brings the ridden camera to
        // exactly the same place as the jumped one.
        ridden.cameraTo(to);
        HillLayer jumped;
        jumped.cameraTo(to);
        EXPECT_EQ(jumped.xs(), ridden.xs()) << "camera at " << to;
        // Equal positions are not enough: the next hill to leap must be the same too, or the two
        // layers would drift apart later on.
        EXPECT_EQ(jumped.repeater->CurrentTransID, ridden.repeater->CurrentTransID) << "camera at " << to;
    }
}

TEST(RepeaterNoCameraTest, WithoutACameraNothingLeaps) {
    TrackWorld world;
    fw::GameObject& holder = world.rt().createObject("Hills");
    auto* repeater = holder.addComponent<TripleTransformRepeater>();
    fw::GameObject& piece = world.rt().createObject("Hill", &holder.transform());
    repeater->transforms.emplace_back(&piece);
    repeater->ChangeTrackingDistance = 1;
    repeater->DistanceToChange = 10;
    // With no camera found, the repeater still has to get through its frames without a target to
    // follow.
    world.run(0.2);
    EXPECT_FALSE(repeater->TrackingTrans);
    EXPECT_EQ(piece.transform().position().x, 0);
}

TEST_F(RepeaterTest, BackwardMotionNeverLeaps) {
    cameraTo(-500);
    // This is 450 forward from the lowest point, more than four distances, and still no leap. The
    // reference position does not follow the camera backwards, so ground already covered is not
    // counted twice.
    cameraTo(-50);
    EXPECT_EQ(xs(), (std::vector<float>{0, 100, 200}));
}

TEST_F(RepeaterTest, LeapsAlongThePiecesOwnXAxis) {
    // The leap follows the piece's rotation, so the 300 shows up as -300 on world z while x stays
    // near 0. The tolerance covers the rounding of the rotation.
    pieces[0]->transform().setLocalEulerAngles({0, 90, 0}); // own X now points along world -Z
    cameraTo(150);
    const fw::Vec3 p = pieces[0]->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.z, -300, 1e-3);
}

// The limit of 30 yields 29 copies. Until then each call makes a new one, and from call 30 on the
// copies are handed out again in the order they were made.
TEST(PoolManagerTest, GrowsToOneFewerThanTheLimitThenHandsOutRoundRobin) {
    TrackWorld world;
    world.pieces("Bullet", 1);
    fw::GameObject& holder = world.rt().createObject("Pool");
    // The pool stands away from the origin so that the check below can tell the two cases apart: a
    // copy that kept its local position under this parent would end up at x = 5 instead of 0.
    holder.transform().setPosition({5, 0, 0});
    auto* pool = holder.addComponent<PoolManager>();
    pool->TemplateObject = world.rt().loadTemplate("Bullet0");
    pool->NameToAppend = "Shot";
    ASSERT_EQ(pool->NoOfObjectsToBeCreated, 30);

    std::vector<fw::GameObject*> handed;
    for (int i = 0; i < 29; ++i)
        handed.push_back(pool->GetBulletObject());
    EXPECT_EQ(pool->AllObjects.size(), 29u);
    for (int i = 0; i < 29; ++i) {
        ASSERT_NE(handed[i], nullptr);
        EXPECT_EQ(handed[i]->name(), "Shot");
        EXPECT_EQ(handed[i]->transform().parent(), &holder.transform());
        EXPECT_EQ(handed[i], pool->AllObjects[i].get());
    }
    EXPECT_FLOAT_EQ(handed[0]->transform().position().x, 0) << "the world position is kept";

    // The copy is renamed and switched off, as a user of the pool might leave it, to show that
    // handing it out again restores both the name and the active state.
    handed[0]->setName("Renamed");
    handed[0]->setActive(false);
    EXPECT_EQ(pool->GetBulletObject(), handed[0]) << "call 30 hands out copy 1 again";
    EXPECT_EQ(handed[0]->name(), "Shot");
    EXPECT_TRUE(handed[0]->activeSelf());
    EXPECT_EQ(pool->GetBulletObject(), handed[1]);
    // Copies 0 and 1 have been handed out again, so these 27 calls use up copies 2 to 28 and the
    // next one has to wrap.
    for (int i = 2; i < 29; ++i)
        pool->GetBulletObject();
    EXPECT_EQ(pool->GetBulletObject(), handed[0]) << "wraps after the last copy";
    EXPECT_EQ(pool->AllObjects.size(), 29u);
}

TEST(PoolManagerTest, RemembersTheSceneTimeOfTheLastRequest) {
    TrackWorld world;
    world.pieces("Bullet", 1);
    fw::GameObject& holder = world.rt().createObject("Pool");
    auto* pool = holder.addComponent<PoolManager>();
    pool->TemplateObject = world.rt().loadTemplate("Bullet0");
    world.run(0.5);
    pool->GetBulletObject();
    // The tolerance is a little more than one frame of 1/60 second, as the clock moves in whole
    // frames.
    EXPECT_NEAR(pool->lastCallTime, 0.5f, 0.02f);
}

TEST(PoolManagerTest, SmallLimitsAndAMissingTemplate) {
    TrackWorld world;
    world.pieces("Bullet", 1);
    fw::GameObject& holder = world.rt().createObject("Pool");
    auto* pool = holder.addComponent<PoolManager>();
    EXPECT_EQ(pool->GetBulletObject(), nullptr) << "no template: nothing, and no crash";
    pool->TemplateObject = world.rt().loadTemplate("Bullet0");
    // The limit is looked at on each request, so it can be changed between calls. One fewer than 1
    // is 0, so there is nothing to hand out; a limit of 2 gives a single copy that every later
    // call returns.
    pool->NoOfObjectsToBeCreated = 1;
    EXPECT_EQ(pool->GetBulletObject(), nullptr) << "a limit of 1 makes no copies at all";
    pool->NoOfObjectsToBeCreated = 2;
    fw::GameObject* only = pool->GetBulletObject();
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(pool->GetBulletObject(), only);
    EXPECT_EQ(pool->GetBulletObject(), only);
}

TEST(RestartLevelTest, TheRKeyReloadsTheActiveSceneInDeveloperModeOnly) {
    TrackWorld world;
    // The scene is switched before the test adds its own object, and the load count is taken after
    // that, so the switch itself is not counted.
    world.rt().scenes().switchNow("Ride");
    world.rt().createObject("Dev").addComponent<RestartLevel>();
    const auto loads = world.rt().scenes().loadCount();
    world.rt().runFrame(1.0f / 60);
    EXPECT_EQ(world.rt().scenes().loadCount(), loads);

    int presses = 0;
    bool press = false;
    // Feeds the key when the runtime reads input. A request lasts for one frame: the flag is
    // cleared after use, so the next frame releases the key. The counter proves that the press was
    // delivered, so an unchanged load count really means it was ignored.
    world.rt().onInputRead = [&](fw::Runtime& rt) {
        if (press)
            rt.input().pressKey(fw::Key::R);
        else
            rt.input().releaseKey(fw::Key::R);
        presses += press;
        press = false;
    };
    press = true;
    world.rt().runFrame(1.0f / 60);
    world.rt().runFrame(1.0f / 60);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(world.rt().scenes().loadCount(), loads) << "a player's run ignores R";

    world.rt().setDeveloperMode(true);
    press = true;
    // The press is handled and the scene reloaded within this one frame. The Dev object was added
    // by the test and is not part of the scene, so it does not come back.
    world.rt().runFrame(1.0f / 60);
    EXPECT_EQ(world.rt().scenes().loadCount(), loads + 1);
    EXPECT_EQ(world.rt().scenes().activeSceneName(), "Ride");
    EXPECT_NE(world.rt().find("Ground"), nullptr);
    EXPECT_EQ(world.rt().find("Dev"), nullptr) << "the old scene's objects are gone";
}

} // namespace
