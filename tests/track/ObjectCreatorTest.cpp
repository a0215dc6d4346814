// The object creator: pool and fresh-copy generation, the three placement modes, the guards,
// start-up checks and the switch to hard templates.
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "engine/app/Random.h"
#include "game/track/ObjectCreatorOnScene.h"

using namespace tracktest;
using ::testing::HasSubstr;

namespace {

// Each test gets a fresh world. The creator hangs under a cursor object, and the tests read its
// lists and counters directly, either after frames have run or after calling CreateObject by hand.
// Activation already shuffles the templates, while the start pieces come with the first frame, so
// a test can read the order or move the cursor in between.
class ObjectCreatorTest : public ::testing::Test {
  protected:
    /// A creator on a child of a root "Cursor" object, configured before it first activates.
    ObjectCreatorOnScene& makeCreator(const std::function<void(ObjectCreatorOnScene&)>& configure) {
        // A second call in the same test points cursorObj at the new object, so cursor() then
        // reports on the latest creator.
        cursorObj = &world.rt().createObject("Cursor");
        fw::GameObject& holder = world.rt().createObject("Creator", &cursorObj->transform());
        // The holder has to be inactive before the component is added. Otherwise activation would
        // run at once and shuffle a template list that configure has not filled yet.
        holder.setActive(false);
        auto* c = holder.addComponent<ObjectCreatorOnScene>();
        // These defaults are set before configure runs, so a test can override them. A reach of
        // 1000 keeps the distance guard out of the way of tests that are not about it.
        c->DistanceToCreate = 5;
        c->DistanceToStopCreating = 1000;
        c->ObjectName = "Track";
        configure(*c);
        holder.setActive(true);
        return *c;
    }
    /// Runs one frame; the creator's start-up happens on the first.
    void frame() { world.rt().runFrame(1.0f / 60); }
    // Read anew on each call, because both cursor-based modes move the cursor with every piece
    // they lay.
    fw::Vec3 cursor() const { return cursorObj->transform().position(); }
    // Gives the template names in list order, so that a shuffled order can be kept and compared
    // with the names of the copies made from it.
    std::vector<std::string> names(const std::vector<fw::TemplateRef>& list) const {
        std::vector<std::string> out;
        for (const auto& t : list)
            out.push_back(t.name());
        return out;
    }

    TrackWorld world;
    // Null until makeCreator has run, so cursor() must not be called before it.
    fw::GameObject* cursorObj = nullptr;
};

// ---- pool generation ----------------------------------------------------------------------------

TEST_F(ObjectCreatorTest, PoolGrowsToOneFewerThanTemplatesThenRecyclesOldestFirst) {
    // Six templates allow a pool of five copies, and the five start creations fill it exactly. The
    // next creation is therefore the first that has to recycle.
    auto& c = makeCreator([&](ObjectCreatorOnScene& c) {
        c.EasyObjects = world.pieces("P", 6);
        c.currentSelection = ReferencePoint::EndObjectPosition;
        c.CreateObjectsOnStartCount = 5;
    });
    // Activation has already shuffled the list, so this is the order in which the first frame will
    // copy the templates.
    const std::vector<std::string> order = names(*c.AllObjects); // the shuffled list
    frame();
    ASSERT_EQ(c.poolList.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.poolList[i]->name(), order[i]);
        // A pooled copy is told to rebuild on its first use as well, so the count is 1 here and 2
        // after the first reuse.
        EXPECT_EQ(c.poolList[i]->getComponent<PieceMark>()->rebuilds, 1);
    }
    EXPECT_EQ(c.instantiationCount, 5);

    fw::GameObject* first = c.poolList.front().get();
    // Sixth creation: the pool is full, so the front copy moves to the back. The five pieces
    // before it are 10 long each and start at 0, so the chain ends at x = 50 and the reused copy
    // lands there.
    c.CreateObject();
    EXPECT_EQ(c.poolList.size(), 5u) << "no new copy once the pool is full";
    EXPECT_EQ(c.poolList.back().get(), first) << "the oldest copy is reused and moved to the end";
    EXPECT_EQ(first->getComponent<PieceMark>()->rebuilds, 2);
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_FLOAT_EQ(first->transform().position().x, 50) << "reused in place at the chain's end";
    EXPECT_TRUE(world.rootsNamed(order[5]).empty()) << "the last shuffled template is never copied";
    EXPECT_EQ(c.CreatedObjCount, 6);
}

TEST_F(ObjectCreatorTest, PoolDoesNotDeactivateAReusedPiece) {
    // Three templates give a pool of two, which the start creations fill, so the single call below
    // is already a reuse.
    auto& c = makeCreator([&](ObjectCreatorOnScene& c) {
        c.EasyObjects = world.pieces("P", 3);
        c.currentSelection = ReferencePoint::lastObjectPostion;
        c.OffsetPosition_X = 10;
        c.CreateObjectsOnStartCount = 2;
    });
    frame();
    // Taken before the reuse, because CreateObject moves this copy away from the front of the
    // list.
    auto* mark = c.poolList.front()->getComponent<PieceMark>();
    c.CreateObject();
    EXPECT_EQ(mark->deactivations, 0);
    EXPECT_EQ(mark->rebuilds, 2);
}

// ---- fresh copies -------------------------------------------------------------------------------

TEST_F(ObjectCreatorTest, FreshCopiesUseEveryTemplateInTurnAndWrap) {
    auto& c = makeCreator([&](ObjectCreatorOnScene& c) {
        c.EasyObjects = world.pieces("P", 5);
        c.SelectedGenType = Generationtype::NewObjectEveryTime;
        c.currentSelection = ReferencePoint::EndObjectPosition;
        // A limit well above the seven creations keeps every copy in DestroyList, where its name
        // can be checked.
        c.DestroyCountLimit = 100;
    });
    frame();
    const std::vector<std::string> order = names(*c.AllObjects);
    for (int i = 0; i < 7; ++i)
        c.CreateObject();
    ASSERT_EQ(c.DestroyList.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // With five templates the seven copies use entries 0, 1, 2, 3, 4, 0, 1 of the shuffled
        // list.
        EXPECT_EQ(c.DestroyList[i]->name(), order[i % 5]);
        EXPECT_EQ(c.DestroyList[i]->getComponent<PieceMark>()->rebuilds, 0) << "fresh copies get no REBUILD";
    }
    // The counter wraps along with the list: after seven copies of five templates it points at
    // entry 2, the next to be used.
    EXPECT_EQ(c.instantiationCount, 2);
    EXPECT_TRUE(c.poolList.empty());
}

TEST_F(ObjectCreatorTest, FourthFreshCopyDestroysTheFirstFourSecondsLater) {
    auto& c = makeCreator([&](ObjectCreatorOnScene& c) {
        c.EasyObjects = world.pieces("P", 5);
        c.SelectedGenType = Generationtype::NewObjectEveryTime;
        c.currentSelection = ReferencePoint::EndObjectPosition;
        // DestroyCountLimit keeps its default here. Three start copies stay in the list, and the
        // fourth pushes the oldest out.
        c.CreateObjectsOnStartCount = 3;
    });
    frame();
    ASSERT_EQ(c.DestroyList.size(), 3u);
    // The reference is kept outside the list, since the list drops it at once while the object
    // itself lives on until the delay ends. It tests false once the object is destroyed.
    fw::ObjectRef first = c.DestroyList.front();
    c.CreateObject();
    EXPECT_EQ(c.DestroyList.size(), 3u);
    EXPECT_NE(c.DestroyList.front(), first);
    // The two runs bracket the delay of four seconds: 3.9 seconds is just short of it, and 3.9 +
    // 0.2 = 4.1 is just past it.
    world.run(3.9);
    EXPECT_TRUE(first) << "still there before the delay";
    world.run(0.2);
    EXPECT_FALSE(first) << "destroyed once DestroyDelayTime has passed";
    for (const auto& r : c.DestroyList)
        EXPECT_TRUE(r);
}

// ---- placement modes ----------------------------------------------------------------------------

TEST_F(ObjectCreatorTest, EndObjectPositionChainsPiecesWithTheRandomOffsetBeforeEach) {
    auto& c = makeCreator([&](ObjectCreatorOnScene& c) {
        c.EasyObjects = world.pieces("P", 6, 12);
        c.SelectedGenType = Generationtype::NewObjectEveryTime;
        c.currentSelection = ReferencePoint::EndObjectPosition;
        c.DestroyCountLimit = 100;
        // The random x lies between 0.5 and 1.0 and is then multiplied by 2, so the gap must fall
        // between 1 and 2. Equal limits for z leave no choice and give exactly 3.
        c.RandomizeLastValueForX_negative = 0.5f;
        c.RandomizeLastValueForX_positive = 1.0f;
        c.X_multipler = 2;
        c.RandomizeLastValueForY_negative = -1;
        c.RandomizeLastValueForY_positive = 1;
        c.RandomizeLastValueForZ_negative = 3;
        c.RandomizeLastValueForZ_positive = 3;
    });
    cursorObj->transform().setPosition({4, 1, 0});
    frame();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The cursor must be read before the creation. The piece is placed at the cursor plus the
        // offset, and afterwards the cursor has already gone on to the piece's End.
        const fw::Vec3 before = cursor();
        c.CreateObject();
        fw::GameObject* piece = c.DestroyList.back().get();
        const fw::Vec3 offset = piece->transform().position() - before;
        EXPECT_GE(offset.x, 1.0f);
        EXPECT_LE(offset.x, 2.0f);
        EXPECT_GE(offset.y, -1.0f);
        EXPECT_LE(offset.y, 1.0f);
        EXPECT_FLOAT_EQ(offset.z, 3.0f);
        EXPECT_EQ(c.TargetPoint, piece->transform().position());
        EXPECT_EQ(cursor(), piece->findChild("End")->transform().position()) << "the cursor moves to End";
    }
}

TEST_F(ObjectCreatorTest, ARiderStartingOutOfReachGetsTrackLaidUnderHim) {
    // The reach is 100 and the cursor starts at x = 4. A rider at 900 is out of reach, so the
    // track start moves to him; a rider at 60 is only 56 away, so the cursor stays. With fixed
    // steps the cursor goes to 900 - 50 = 850, and the step of 40 is added before the first piece
    // is placed, which gives 890.
    struct Case {
        const char* what;
        ReferencePoint mode;
        float riderX;
        float firstPieceX; // where the first piece lands (the cursor starts at 4)
    };
    const Case cases[] = {
        {"chained, far ahead: from right under him", ReferencePoint::EndObjectPosition, 900, 899},
        {"fixed steps, far ahead: as far behind as the reach allows", ReferencePoint::lastObjectPostion, 900,
         900 - 50 + 40},
        {"chained, within reach: where the scene has it", ReferencePoint::EndObjectPosition, 60, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The rider must be in place before the first frame, because the start-up check compares
        // his position with the cursor's.
        world.rider().transform().setPosition({k.riderX, 1, 0});
        auto& c = makeCreator([&](ObjectCreatorOnScene& c) {
            c.EasyObjects = world.pieces(std::string("S") + std::to_string(static_cast<int>(k.mode)), 6, 12);
            c.SelectedGenType = Generationtype::NewObjectEveryTime;
            c.currentSelection = k.mode;
            c.OffsetPosition_X = 40;
            c.DistanceToStopCreating = 100;
            c.CreateObjectsOnStartCount = 3;
            c.DestroyCountLimit = 100;
        });
        // Set after activation but before the first frame, so start-up finds the cursor at 4.
        cursorObj->transform().setPosition({4, 0, 0});
        frame();
        // If the cursor had stayed at 4 with the rider at 900, the distance guard would have
        // refused all the start pieces. The size check also protects the front() call below.
        ASSERT_GE(c.DestroyList.size(), 3u) << "all three start pieces laid";
        EXPECT_NEAR(c.DestroyList.front()->transform().position().x, k.firstPieceX, 1e-3f);
        // The world is shared by the three cases, so the cursor of this one is removed and a frame
        // is run before the next creator is made.
        world.rt().destroy(*cursorObj);
        frame();
    }
}

// In this mode the piece's End child plays no part. The step is added to the cursor, the piece
// goes there and the cursor stays on it, so the first piece is already one step away from the
// start.
TEST_F(ObjectCreatorTest, LastObjectPositionStepsByTheFixedOffsetOnly) {
    auto& c = makeCreator([&](ObjectCreatorOnScene& c) {
        c.EasyObjects = world.pieces("P", 6);
        c.currentSelection = ReferencePoint::lastObjectPostion;
        c.OffsetPosition_X = 40;
        c.OffsetPosition_Y = -1;
        c.OffsetPosition_Z = 20;
        // Random ranges are ignored in this mode.
        c.RandomizeLastValueForX_negative = 5;
        c.RandomizeLastValueForX_positive = 9;
        c.CreateObjectsOnStartCount = 3;
    });
    frame();
    ASSERT_EQ(c.poolList.size(), 3u);
    // The offset (40, -1, 20) adds up: the pieces stand at (40, -1, 20), (80, -2, 40) and (120,
    // -3, 60), and the cursor ends on the last one.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c.poolList[i]->transform().position(),
                  fw::Vec3(40.0f * (i + 1), -(i + 1.0f), 20.0f * (i + 1)));
    EXPECT_EQ(cursor(), fw::Vec3(120, -3, 60));
    EXPECT_EQ(c.lastObjectCount, 3);
}

TEST_F(ObjectCreatorTest, FromPlayerPlacesAtGroundHeightWithTwoSideCopies) {
    auto& c = makeCreator([&](ObjectCreatorOnScene& c) {
        c.EasyObjects = world.pieces("P", 6);
        c.SelectedGenType = Generationtype::NewObjectEveryTime;
        c.currentSelection = ReferencePoint::FromPlayer;
        c.DestroyCountLimit = 100;
        c.OffsetPosition_X = 30;
        c.OffsetPosition_Y = 7;
        c.OffsetPosition_Z = 50;
        // A reach of 0 with the cursor 500 away would block creation in the other two modes.
        c.DistanceToStopCreating = 0; // no distance guard in this mode
    });
    world.rider().transform().setPosition({10, 3, 0});
    cursorObj->transform().setPosition({-500, 0, 0});
    frame();
    c.CreateObject();
    ASSERT_EQ(c.DestroyList.size(), 3u);
    // The rider's x of 10 plus the offset of 30 gives 40. Neither his height of 3 nor the y offset
    // of 7 is used. The side copies stand 90 to either side on x: 40 + 90 = 130 and 40 - 90 = -50.
    EXPECT_EQ(c.DestroyList[0]->transform().position(), fw::Vec3(40, 0, 50)) << "height always 0";
    EXPECT_EQ(c.DestroyList[1]->transform().position(), fw::Vec3(130, 0, 50));
    EXPECT_EQ(c.DestroyList[2]->transform().position(), fw::Vec3(-50, 0, 50));
    EXPECT_EQ(c.lastCreatePos, fw::Vec3(40, 0, 50));
    EXPECT_EQ(cursor(), fw::Vec3(-500, 0, 0)) << "the cursor does not move";

    c.CreateObject(); // z = 50 is less than the last z + 10: pushed 100 farther
    EXPECT_EQ(c.DestroyList[3]->transform().position(), fw::Vec3(40, 0, 150));
    EXPECT_EQ(c.DestroyList[4]->transform().position(), fw::Vec3(130, 0, 150));
    EXPECT_EQ(c.DestroyList[5]->transform().position(), fw::Vec3(-50, 0, 150));
    // The counter goes up once per step and not once per piece: six pieces stand here, but the
    // count is 2.
    EXPECT_EQ(c.CreatedObjCount, 2);
}

// The new z is compared with the last z plus 10, and only a strictly smaller one is pushed on by
// 100. With a last z of 40 the limit is 50: 49.9 becomes 149.9, 50 stays, and -5 becomes 95.
TEST_F(ObjectCreatorTest, FromPlayerPushesZOnlyWhenBelowLastPlusTen) {
    struct Case {
        float lastZ, offsetZ, expectZ;
    };
    const Case cases[] = {{0, 9.9f, 109.9f}, {0, 10, 10}, {40, 49.9f, 149.9f}, {40, 50, 50}, {40, -5, 95}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.offsetZ);
        TrackWorld w;
        // This creator has no cursor object above it, which FromPlayer can do without.
        fw::GameObject& holder = w.rt().createObject("Creator");
        holder.setActive(false);
        auto* c = holder.addComponent<ObjectCreatorOnScene>();
        c->EasyObjects = w.pieces("P", 5);
        c->SelectedGenType = Generationtype::NewObjectEveryTime;
        c->currentSelection = ReferencePoint::FromPlayer;
        c->OffsetPosition_Z = k.offsetZ;
        // Stands in for an earlier step at this z, so that the first creation already has
        // something to be compared with.
        c->lastCreatePos = {0, 0, k.lastZ};
        holder.setActive(true);
        w.rt().runFrame(1.0f / 60);
        c->CreateObject();
        EXPECT_FLOAT_EQ(c->TargetPoint.z, k.expectZ);
    }
}

// One step makes three pieces, as many as the default limit lets stay, so each further step pushes
// out the whole step before it.
TEST_F(ObjectCreatorTest, FromPlayerStepsPushThePreviousThreeOutAndDestroyThemLater) {
    auto& c = makeCreator([&](ObjectCreatorOnScene& c) {
        c.EasyObjects = world.pieces("P", 6);
        c.SelectedGenType = Generationtype::NewObjectEveryTime;
        c.currentSelection = ReferencePoint::FromPlayer;
    });
    frame();
    c.CreateObject();
    // A copy of the list, because the second step replaces the contents of DestroyList while the
    // first three objects still exist.
    std::vector<fw::ObjectRef> firstStep = c.DestroyList;
    ASSERT_EQ(firstStep.size(), 3u);
    c.CreateObject();
    EXPECT_EQ(c.DestroyList.size(), 3u);
    for (const auto& r : c.DestroyList)
        EXPECT_EQ(std::count(firstStep.begin(), firstStep.end(), r), 0);
    // The same four-second delay applies to pieces pushed out together: all three are still there
    // after 3.9 seconds and gone after 4.1.
    world.run(3.9);
    for (const auto& r : firstStep)
        EXPECT_TRUE(r);
    world.run(0.2);
    for (const auto& r : firstStep)
        EXPECT_FALSE(r);
}

// In pool mode the middle piece goes into poolList, while the two side copies are fresh ones and
// go into DestroyList. All three draw from one counter, so a step uses entries 0, 1 and 2 and
// leaves the counter at 3.
TEST_F(ObjectCreatorTest, FromPlayerSideCopiesAdvanceTheSharedCounter) {
    auto& c = makeCreator([&](ObjectCreatorOnScene& c) {
        c.EasyObjects = world.pieces("P", 6);
        c.SelectedGenType = Generationtype::poolBased;
        c.currentSelection = ReferencePoint::FromPlayer;
        c.DestroyCountLimit = 100;
    });
    frame();
    const std::vector<std::string> order = names(*c.AllObjects);
    c.CreateObject();
    ASSERT_EQ(c.poolList.size(), 1u);
    ASSERT_EQ(c.DestroyList.size(), 2u);
    EXPECT_EQ(c.poolList[0]->name(), order[0]);
    EXPECT_EQ(c.DestroyList[0]->name(), order[1]);
    EXPECT_EQ(c.DestroyList[1]->name(), order[2]);
    EXPECT_EQ(c.instantiationCount, 3);
}

// ---- guards and the distance trigger -----------------------------------------------------------

TEST_F(ObjectCreatorTest, NothingIsCreatedUnlessTheTimeScaleIsExactlyOne) {
    // The faster scale of 1.5 is refused as well, so the guard tests for equality with 1 and not
    // for slow motion.
    for (float scale : {0.0f, 0.5f, 1.5f}) {
        SCOPED_TRACE(scale);
        TrackWorld w;
        fw::GameObject& cur = w.rt().createObject("Cursor");
        fw::GameObject& holder = w.rt().createObject("Creator", &cur.transform());
        holder.setActive(false);
        auto* c = holder.addComponent<ObjectCreatorOnScene>();
        c->EasyObjects = w.pieces("P", 6);
        c->currentSelection = ReferencePoint::EndObjectPosition;
        c->DistanceToCreate = 5;
        c->DistanceToStopCreating = 1000;
        holder.setActive(true);
        // Start-up runs at normal speed first, so the scale is the sole reason why the direct call
        // below creates nothing.
        w.rt().runFrame(1.0f / 60);
        w.rt().time().setTimeScale(scale);
        c->CreateObject();
        EXPECT_EQ(c->CreatedObjCount, 0);
        EXPECT_TRUE(c->poolList.empty());
    }
}

// The distance trigger moves lastPos to the rider even when the creation it asks for is refused.
// Distance covered in slow motion is therefore used up and does not cause a creation once normal
// speed returns.
TEST_F(ObjectCreatorTest, TravelDuringSlowMotionIsNotMadeUpLater) {
    auto& c = makeCreator([&](ObjectCreatorOnScene& c) {
        c.EasyObjects = world.pieces("P", 6);
        c.currentSelection = ReferencePoint::EndObjectPosition;
    });
    frame();
    world.run(0.1); // lastPos catches up with the rider at the origin
    const int before = c.CreatedObjCount;
    world.rt().time().setTimeScale(0.5f);
    // A move of 20 is well over the trigger distance of 5, so a creation is asked for and refused
    // because of the time scale.
    world.rider().transform().setPosition({20, 0, 0});
    world.run(0.2);
    EXPECT_EQ(c.CreatedObjCount, before);
    EXPECT_EQ(c.lastPos, fw::Vec3(20, 0, 0)) << "the skipped step still moved lastPos";
    world.rt().time().setTimeScale(1);
    world.run(0.2);
    EXPECT_EQ(c.CreatedObjCount, before) << "no creation without further travel";
    // Measured from the updated lastPos this is 25.5 - 20 = 5.5, just over the distance of 5, so
    // exactly one piece is due.
    world.rider().transform().setPosition({25.5f, 0, 0});
    world.run(0.05);
    EXPECT_EQ(c.CreatedObjCount, before + 1);
}

TEST_F(ObjectCreatorTest, PhysicsTickCreatesOnlyAfterStrictlyMoreThanTheDistance) {
    auto& c = makeCreator([&](ObjectCreatorOnScene& c) {
        c.EasyObjects = world.pieces("P", 6);
        c.currentSelection = ReferencePoint::EndObjectPosition;
        c.DistanceToCreate = 4;
    });
    frame();
    world.run(0.05);
    ASSERT_EQ(c.CreatedObjCount, 0);
    // Travel of exactly 4 against a distance of 4: the comparison is strict, so nothing is
    // created.
    world.rider().transform().setPosition({4, 0, 0});
    world.run(0.1);
    EXPECT_EQ(c.CreatedObjCount, 0) << "exactly the distance is not enough";
    // This is 4.01 beyond the rider's previous place, just over the distance, and it yields a
    // single creation.
    world.rider().transform().setPosition({8.01f, 0, 0});
    world.run(0.1);
    EXPECT_EQ(c.CreatedObjCount, 1);
}

// The rider stands at the origin, so the cursor's x is also its distance from him. The limit
// itself is still allowed: 30 creates and 30.01 does not.
TEST_F(ObjectCreatorTest, StopFlagsAndTheDistanceGuard) {
    struct Case {
        const char* what;
        ReferencePoint mode;
        bool stop, stopByWorld;
        float cursorX, stopDistance;
        bool creates;
    };
    const Case cases[] = {
        {"stopCreating", ReferencePoint::EndObjectPosition, true, false, 0, 100, false},
        {"stopCreatingSortByWorld", ReferencePoint::lastObjectPostion, false, true, 0, 100, false},
        {"cursor exactly at the limit", ReferencePoint::EndObjectPosition, false, false, 30, 30, true},
        {"cursor beyond the limit", ReferencePoint::EndObjectPosition, false, false, 30.01f, 30, false},
        {"beyond the limit, fixed steps", ReferencePoint::lastObjectPostion, false, false, 30.01f, 30, false},
        {"FromPlayer has no distance guard", ReferencePoint::FromPlayer, false, false, 500, 30, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TrackWorld w;
        fw::GameObject& cur = w.rt().createObject("Cursor");
        cur.transform().setPosition({k.cursorX, 0, 0});
        fw::GameObject& holder = w.rt().createObject("Creator", &cur.transform());
        holder.setActive(false);
        auto* c = holder.addComponent<ObjectCreatorOnScene>();
        c->EasyObjects = w.pieces("P", 6);
        c->currentSelection = k.mode;
        c->DistanceToStopCreating = k.stopDistance;
        c->stopCreating = k.stop;
        c->stopCreatingSortByWorld = k.stopByWorld;
        holder.setActive(true);
        w.rt().runFrame(1.0f / 60);
        // Called directly, so the distance trigger plays no part. No start pieces were asked for
        // either, so the count shows this one call.
        c->CreateObject();
        // FromPlayer counts 1 as well, although its step lays three pieces.
        EXPECT_EQ(c->CreatedObjCount, k.creates ? 1 : 0);
    }
}

// ---- start-up ----------------------------------------------------------------------------------

TEST_F(ObjectCreatorTest, TemplateCountCheckAtStart) {
    // The two sides of the limit: four templates log the message and five do not. The check just
    // reports, and both start pieces are laid in either case.
    for (int n : {4, 5}) {
        SCOPED_TRACE(n);
        TrackWorld w;
        fw::GameObject& cur = w.rt().createObject("Cursor");
        fw::GameObject& holder = w.rt().createObject("Creator", &cur.transform());
        holder.setActive(false);
        auto* c = holder.addComponent<ObjectCreatorOnScene>();
        c->EasyObjects = w.pieces("P", n);
        c->currentSelection = ReferencePoint::EndObjectPosition;
        c->DistanceToStopCreating = 1000;
        c->CreateObjectsOnStartCount = 2;
        holder.setActive(true);
        w.rt().runFrame(1.0f / 60);
        EXPECT_EQ(w.rt().log().contains("All Object Array Lenth Must be > 5"), n < 5);
        EXPECT_EQ(c->CreatedObjCount, 2) << "creation goes on either way";
    }
}

TEST_F(ObjectCreatorTest, MissingOwnerIsLoggedAndNothingIsCreated) {
    // The creator finds its owner by tag, so taking the tag off the rider before the creator
    // exists leaves it with nobody to follow.
    world.rider().setTag("Untagged");
    auto& c = makeCreator([&](ObjectCreatorOnScene& c) {
        c.EasyObjects = world.pieces("P", 6);
        c.currentSelection = ReferencePoint::EndObjectPosition;
        c.CreateObjectsOnStartCount = 3;
        c.ObjectName = "Clouds";
    });
    frame();
    world.run(0.5);
    // The object name is appended to the message without a space, which tells several creators in
    // one scene apart.
    EXPECT_TRUE(world.rt().log().contains("UNABLE TO FIND PLAYER FOR OBJECT CREATORClouds"));
    EXPECT_EQ(c.CreatedObjCount, 0);
    EXPECT_TRUE(world.rootsNamed("P").empty());
}

TEST_F(ObjectCreatorTest, OwnerIsFoundByTheConfiguredTag) {
    // With the rider's tag removed, a creator that ignored OwerTag would find no owner and create
    // nothing.
    world.rider().setTag("Untagged");
    fw::GameObject& other = world.rt().createObject("Camera");
    other.setTag("Follow");
    other.transform().setPosition({0, 0, 0});
    auto& c = makeCreator([&](ObjectCreatorOnScene& c) {
        c.EasyObjects = world.pieces("P", 6);
        c.currentSelection = ReferencePoint::FromPlayer;
        c.SelectedGenType = Generationtype::NewObjectEveryTime;
        c.OwerTag = "Follow";
        c.CreateObjectsOnStartCount = 1;
    });
    frame();
    EXPECT_EQ(c.Owner.get(), &other);
    EXPECT_EQ(c.CreatedObjCount, 1);
}

TEST_F(ObjectCreatorTest, StartCreationsFollowTheFlagAndTheCount) {
    struct Case {
        bool atStart;
        int count;
        int expectAtStart;
    };
    // The flag governs the automatic start alone, and the count sets how many pieces are laid. A
    // negative count acts like 0.
    const Case cases[] = {{true, 3, 3}, {false, 3, 0}, {true, 0, 0}, {true, -2, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.atStart << " " << k.count);
        TrackWorld w;
        fw::GameObject& cur = w.rt().createObject("Cursor");
        fw::GameObject& holder = w.rt().createObject("Creator", &cur.transform());
        holder.setActive(false);
        auto* c = holder.addComponent<ObjectCreatorOnScene>();
        c->EasyObjects = w.pieces("P", 6);
        c->currentSelection = ReferencePoint::EndObjectPosition;
        c->DistanceToStopCreating = 1000;
        c->CanStartCreatingObjectsAtStart = k.atStart;
        c->CreateObjectsOnStartCount = k.count;
        holder.setActive(true);
        w.rt().runFrame(1.0f / 60);
        EXPECT_EQ(c->CreatedObjCount, k.expectAtStart);
        c->StartCreatingObjects(); // ignores the flag
        // The manual call lays the full count again: with a count of 3 the total goes from 3 to 6,
        // or from 0 to 3 where the flag was off.
        EXPECT_EQ(c->CreatedObjCount, k.expectAtStart + std::max(k.count, 0));
    }
}

TEST_F(ObjectCreatorTest, StopCreatingCancelsDelayedCallsOnly) {
    auto& c = makeCreator([&](ObjectCreatorOnScene& c) {
        c.EasyObjects = world.pieces("P", 6);
        c.currentSelection = ReferencePoint::EndObjectPosition;
    });
    frame();
    c.invoke("CreateObject", 0.5f);
    // This removes the pending call but leaves the stopCreating flag unset, so the distance
    // trigger keeps working. Setting that flag is what blocks creation itself.
    c.StopCreating();
    EXPECT_TRUE(world.rt().log().contains("Stopped creating for Creator"));
    world.run(1.0);
    EXPECT_EQ(c.CreatedObjCount, 0) << "the delayed call was cancelled";
    EXPECT_FALSE(c.stopCreating);
    // A move of 6 exceeds the trigger distance of 5.
    world.rider().transform().setPosition({6, 0, 0});
    world.run(0.1);
    EXPECT_EQ(c.CreatedObjCount, 1) << "creation by distance goes on";

    c.invoke("CreateObject", 0.2f);
    world.run(0.3);
    EXPECT_EQ(c.CreatedObjCount, 2) << "callable by name as a delayed call";
}

// Without an End child there is no place to chain to. The piece is still made and counted, a
// message is logged and the cursor stays, so the next piece would start from the same point.
TEST_F(ObjectCreatorTest, MissingEndChildKeepsTheCursor) {
    auto& c = makeCreator([&](ObjectCreatorOnScene& c) {
        for (int i = 0; i < 5; ++i)
            c.EasyObjects.push_back(world.plainTemplate("Bare" + std::to_string(i)));
        c.currentSelection = ReferencePoint::EndObjectPosition;
        c.SelectedGenType = Generationtype::NewObjectEveryTime;
    });
    cursorObj->transform().setPosition({7, 0, 0});
    frame();
    c.CreateObject();
    EXPECT_EQ(cursor(), fw::Vec3(7, 0, 0));
    EXPECT_TRUE(world.rt().log().contains("has no child named End"));
    EXPECT_EQ(c.CreatedObjCount, 1);
}

// ---- the switch to hard templates -------------------------------------------------------------

TEST_F(ObjectCreatorTest, SwitchJoinsHardAndEasyTemplatesAfterTheSwitchTime) {
    auto& c = makeCreator([&](ObjectCreatorOnScene& c) {
        c.EasyObjects = world.pieces("E", 5);
        c.HardObjects = world.pieces("H", 4);
        c.SwitchObjectTime = 2;
        c.currentSelection = ReferencePoint::EndObjectPosition;
        // Five easy templates allow four pooled copies, so the pool is full before the switch.
        c.CreateObjectsOnStartCount = 4;
    });
    frame();
    ASSERT_EQ(c.poolList.size(), 4u);
    EXPECT_EQ(c.AllObjects, &c.EasyObjects);
    // The runs end just before and just after the switch time of 2 seconds, at about 1.9 and 2.1.
    world.run(1.9);
    EXPECT_FALSE(world.rt().log().contains("Switched to Hard objects"));
    world.run(0.2);
    EXPECT_TRUE(world.rt().log().contains("Switched to Hard objects"));
    EXPECT_TRUE(c.EasyObjects.empty());
    EXPECT_EQ(c.AllObjects, &c.HardObjects) << "the working list is the hard list itself";
    // The joined list has no predictable order, so the names are compared as a multiset, which
    // would also show a template that was lost or doubled.
    std::multiset<std::string> all;
    for (const auto& t : c.HardObjects)
        all.insert(t.name());
    EXPECT_EQ(all, (std::multiset<std::string>{"E0", "E1", "E2", "E3", "E4", "H0", "H1", "H2", "H3"}));
    EXPECT_EQ(c.instantiationCount, 0);

    // The pool grows again from the new list; the old copies stay and are recycled with the rest.
    const std::vector<std::string> order = names(c.HardObjects);
    // Nine templates now allow eight copies. The four old ones no longer fill the pool, so this
    // call makes a new copy, and it starts at entry 0 because the switch reset the counter.
    c.CreateObject();
    ASSERT_EQ(c.poolList.size(), 5u);
    EXPECT_EQ(c.poolList.back()->name(), order[0]);
}

TEST_F(ObjectCreatorTest, SwitchWaitsInGameTimeAndHappensOnce) {
    auto& c = makeCreator([&](ObjectCreatorOnScene& c) {
        c.EasyObjects = world.pieces("E", 5);
        c.HardObjects = world.pieces("H", 5);
        c.SwitchObjectTime = 1;
        c.currentSelection = ReferencePoint::EndObjectPosition;
    });
    frame();
    world.rt().time().setTimeScale(0);
    // Three seconds pass with the scale at 0, three times the switch time, and none of it counts.
    world.run(3);
    EXPECT_FALSE(world.rt().log().contains("Switched to Hard objects")) << "paused time does not count";
    world.rt().time().setTimeScale(1);
    // Five seconds is several times the switch time, so a switch that repeated itself would show
    // up as a second log line.
    world.run(5);
    const auto& lines = world.rt().log().lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Switched to Hard objects"), 1);
    EXPECT_EQ(c.HardObjects.size(), 10u);
}

// ---- the shuffle --------------------------------------------------------------------------------

TEST_F(ObjectCreatorTest, ShuffleKeepsTheElementsAndReachesEveryOrder) {
    auto& c = makeCreator([&](ObjectCreatorOnScene& c) { c.EasyObjects = world.pieces("S", 3); });
    const std::vector<fw::TemplateRef> base = world.pieces("S", 3);
    std::map<std::string, int> seen;
    for (int i = 0; i < 600; ++i) {
        // Each round starts from the same order, so the counts reflect a single shuffle and not a
        // chain of them.
        std::vector<fw::TemplateRef> list = base;
        c.randomizeList(list);
        std::string key;
        for (const auto& t : list)
            key += t.name();
        ++seen[key];
    }
    // Three elements have six orders. An even shuffle gives each about 600 / 6 = 100 hits, so the
    // lower bound of 50 leaves room for chance but catches an order that is strongly disfavoured.
    EXPECT_EQ(seen.size(), 6u) << "every permutation, the identity included";
    for (const auto& [order, n] : seen)
        EXPECT_GT(n, 50) << order;
}

TEST_F(ObjectCreatorTest, ActivationShufflesTheEasyListInPlace) {
    std::vector<fw::TemplateRef> easy = world.pieces("E", 8);
    std::multiset<std::string> before;
    for (const auto& t : easy)
        before.insert(t.name());
    // A fair shuffle may return the list unchanged, so a change is required from at least one of
    // the five seeds and not from each.
    bool changedOnce = false;
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        // The seed has to be set before makeCreator, because the shuffle happens during
        // activation. No frame is run here.
        world.rt().random().seed(seed);
        auto& c = makeCreator([&](ObjectCreatorOnScene& c) { c.EasyObjects = easy; });
        std::multiset<std::string> after;
        for (const auto& t : c.EasyObjects)
            after.insert(t.name());
        EXPECT_EQ(after, before);
        EXPECT_EQ(c.AllObjects, &c.EasyObjects);
        if (names(c.EasyObjects) != names(easy)) changedOnce = true;
    }
    EXPECT_TRUE(changedOnce);
}

} // namespace
