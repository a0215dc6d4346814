// The shipped track templates: they load, the pieces chain level end to end, every obstacle can
// be jumped or ducked, save points come before the obstacles, and a long ride leaves no holes.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/Runtime.h"
#include "game/GameSetup.h"
#include "game/track/ObjectCreatorOnScene.h"
#include "game/track/TripleTransformRepeater.h"

namespace {

constexpr float kMaxHurdle = 0.8f; // a jump clears this
constexpr float kMaxHurdleLength = 0.6f;
constexpr float kMinBarUnderside = 1.4f; // a duck passes under this
constexpr float kRunUp = 8.0f;           // room between a save point and the next obstacle
// Height is v * v / (2 * g): 7.5 * 7.5 / 19.62 = 2.87.
constexpr float kJumpApex = 2.87f;       // the riders' jump: 7.5 up under 9.81
constexpr float kBody = 0.9f;            // a coin this far above the rider's root meets his body
// One jump carries the rider about 11.5 along; taken 3 before a hurdle, it leaves him 0.6 s at
// the speed cap to see the next one and answer it.
constexpr float kJumpGap = 18.0f;

struct Box {
    fw::Vec3 min, max;
};

// The half size takes in the scale but no rotation, so the result fits boxes aligned with the
// world axes. A size of {0.4, 0.8, 4} at scale 1, centred on {5, 0.4, 0}, gives x 4.8 to 5.2, y 0
// to 0.8 and z -2 to 2.
Box worldBox(const fw::BoxCollider& c) {
    const fw::Transform& t = c.gameObject().transform();
    const fw::Vec3 centre = t.transformPoint(c.center);
    const fw::Vec3 half = c.size * t.lossyScale() * 0.5f;
    return {centre - half, centre + half};
}

// Visits o itself, then its descendants, parents first. A return inside fn, including the one
// hidden in a failed ASSERT, leaves that one object and the walk goes on with the next.
void forEachIn(fw::GameObject& o, const std::function<void(fw::GameObject&)>& fn) {
    fn(o);
    for (fw::Transform* c : o.transform().children())
        forEachIn(c->gameObject(), fn);
}

// Puts the shipped templates into a runtime with real physics and rendering. The rider and the
// camera are bare objects with no ride logic, so they stand where moveRider puts them and a test
// decides how far the ride has come.
class TrackTemplatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt.log().setEcho(false);
        fw::registerPhysicsComponents(rt.classes());
        fw::registerRenderComponents(rt.classes());
        registerGameComponents(rt.classes());
        fw::installPhysics(rt);
        fw::RenderOptions options;
        fw::installRenderer(rt, options); // material, mesh and texture names are checked
        rider = &rt.createObject("Rider");
        rider->setTag("Player");
        rider->transform().setPosition({0, 1, 0});
        camera = &rt.createObject("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<fw::Camera>();
        moveRider(0);
    }
    // Both move in one call: the track is checked against the rider's x and the background layers
    // against the camera's.
    void moveRider(float x) {
        rider->transform().setPosition({x, 1, 0});
        camera->transform().setPosition({x + 3, 3, -12});
    }
    /// The track creator's templates, as the TrackSystem names them.
    std::vector<fw::TemplateRef> pieceTemplates(bool hard) {
        fw::GameObject& system = rt.instantiate(rt.loadTemplate("track/TrackSystem"));
        auto* creator = system.findChild("TrackCursor/TrackCreator")->getComponent<ObjectCreatorOnScene>();
        // The list is copied out before destroy, since it belongs to a creator inside the system.
        // The frame after that lets the runtime finish the removal before the caller builds
        // anything else.
        std::vector<fw::TemplateRef> out = hard ? creator->HardObjects : creator->EasyObjects;
        rt.destroy(system);
        rt.runFrame(1.0f / 60);
        return out;
    }
    /// Every piece, easy then hard, copied side by side far from each other.
    std::vector<fw::GameObject*> allPieces() {
        std::vector<fw::GameObject*> out;
        for (bool hard : {false, true})
            for (const auto& t : pieceTemplates(hard)) {
                fw::GameObject& p = rt.instantiate(t);
                // The first piece stands at x 1000, the next at 2000 and so on, which keeps a ray
                // cast down on one piece from meeting another and leaves the origin free. Tests
                // subtract the piece's x to get local distances.
                p.transform().setPosition({1000.0f * static_cast<float>(out.size() + 1), 0, 0});
                out.push_back(&p);
            }
        rt.runFrame(1.0f / 60); // colliders join the world
        return out;
    }
    /// The height of solid ground under (x, z = 0), if a collider tagged GroundColliders is there.
    /// Looks through anything else (obstacles) on the way down.
    bool groundAt(float x, float& y, float fromY = 6) {
        fw::Vec3 from{x, fromY, 0};
        // Each pass either finds ground, finds nothing or moves down past a hit by 0.05. A bar
        // from y 1.8 down to 1.4 is first hit at 1.8, then again from 1.75, 1.70 and so on until
        // the ray starts beneath it. The cap of 200 passes ends the search if ground is not met; y
        // is written only on success.
        for (int i = 0; i < 200; ++i) {
            fw::RaycastHit hit;
            if (!fw::physicsOf(rt)->raycast(from, {0, -1, 0}, 20, hit)) return false;
            if (hit.collider->gameObject().tag() == "GroundColliders") {
                y = hit.point.y;
                return true;
            }
            // A ray that starts inside a box meets that box at once: step through it.
            from = hit.point - fw::Vec3(0, 0.05f, 0);
        }
        return false;
    }

    fw::Runtime rt;
    fw::GameObject* rider = nullptr;
    fw::GameObject* camera = nullptr;
};

TEST_F(TrackTemplatesTest, TrackSystemHoldsACreatorOfEachPlacementMode) {
    fw::GameObject& system = rt.instantiate(rt.loadTemplate("track/TrackSystem"));
    auto creators = system.getComponentsInChildren<ObjectCreatorOnScene>();
    int modes[3] = {0, 0, 0};
    for (auto* c : creators) {
        SCOPED_TRACE(c->gameObject().path());
        // The enum value is the index, so the three counts checked below show that each mode
        // occurs exactly once.
        ++modes[static_cast<int>(c->currentSelection)];
        EXPECT_GE(c->EasyObjects.size(), 5u);
        if (c->currentSelection != ReferencePoint::FromPlayer) {
            EXPECT_NE(c->transform().parent(), nullptr) << "a cursor to move";
        }
    }
    EXPECT_EQ(modes[0], 1);
    EXPECT_EQ(modes[1], 1);
    EXPECT_EQ(modes[2], 1);
    auto* track = system.findChild("TrackCursor/TrackCreator")->getComponent<ObjectCreatorOnScene>();
    EXPECT_EQ(track->currentSelection, ReferencePoint::EndObjectPosition);
    EXPECT_GE(track->EasyObjects.size(), 8u);
    EXPECT_GE(track->HardObjects.size(), 8u);
    EXPECT_EQ(system.getComponentsInChildren<TripleTransformRepeater>().size(), 3u);
    rt.runFrame(1.0f / 60);
    EXPECT_FALSE(rt.log().contains("UNABLE TO FIND PLAYER"));
    EXPECT_FALSE(rt.log().contains("All Object Array Lenth"));
}

TEST_F(TrackTemplatesTest, PiecesEndLevelWithAnEndMarkerAndVisibleRoad) {
    for (fw::GameObject* p : allPieces()) {
        SCOPED_TRACE(p->name());
        fw::GameObject* end = p->findChild("End");
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->transform().parent(), &p->transform()) << "a direct child";
        EXPECT_NEAR(end->transform().localPosition().y, 0, 1e-4) << "pieces chain at one height";
        EXPECT_NEAR(end->transform().localPosition().z, 0, 1e-4);
        EXPECT_GE(end->transform().localPosition().x, 20);
        int grounds = 0, roads = 0;
        forEachIn(*p, [&](fw::GameObject& o) {
            if (o.tag() == "GroundColliders") {
                ++grounds;
                EXPECT_EQ(o.getComponent<fw::MeshRenderer>(), nullptr)
                    << o.path() << ": ground renderers are hidden";
                EXPECT_NE(o.getComponent<fw::BoxCollider>(), nullptr) << o.path();
            }
            if (auto* r = o.getComponent<fw::MeshRenderer>(); r && o.name().rfind("Road", 0) == 0) ++roads;
        });
        EXPECT_GT(grounds, 0);
        EXPECT_GT(roads, 0);
        // Solid ground under the whole piece, never below the world's grass.
        const float x0 = p->transform().position().x;
        // The samples start 0.1 in, off the seam, and are 0.25 apart, so a hole wider than that
        // inside the piece cannot fall between two of them.
        for (float x = x0 + 0.1f; x < x0 + end->transform().localPosition().x; x += 0.25f) {
            float y = 0;
            ASSERT_TRUE(groundAt(x, y)) << "a hole at " << x - x0;
            EXPECT_GE(y, -0.36f) << x - x0;
            EXPECT_LE(y, 1.2f) << x - x0;
        }
    }
}

TEST_F(TrackTemplatesTest, EveryObstacleCanBeJumpedOrDucked) {
    int hurdles = 0, bars = 0;
    for (fw::GameObject* p : allPieces()) {
        SCOPED_TRACE(p->name());
        forEachIn(*p, [&](fw::GameObject& o) {
            if (o.tag() != "Obstacle") return;
            auto* c = o.getComponent<fw::BoxCollider>();
            ASSERT_NE(c, nullptr) << o.path();
            EXPECT_FALSE(c->isTrigger) << o.path();
            const Box b = worldBox(*c);
            EXPECT_LE(b.min.z, -1.0f) << o.path() << ": it must cross the rider's line";
            EXPECT_GE(b.max.z, 1.0f) << o.path();
            float road = 0;
            // The road is measured 0.5 before the obstacle. For a raised bar the ray starts just
            // under it, at 1.39 for an underside at 1.4; a box standing at y 0 uses 6. A hurdle on
            // a road 0.5 high starts the ray at 0.49, inside the ground box, which is met at once:
            // road is 0.49 and bottom 0.01, still under the 0.05 that marks a hurdle.
            ASSERT_TRUE(groundAt(b.min.x - 0.5f, road, b.min.y - 0.01f > 0.05f ? b.min.y - 0.01f : 6))
                << o.path();
            const float bottom = b.min.y - road, top = b.max.y - road;
            if (bottom < 0.05f) {
                ++hurdles;
                EXPECT_LE(top, kMaxHurdle + 1e-3f) << o.path() << ": too high to jump";
                EXPECT_LE(b.max.x - b.min.x, kMaxHurdleLength + 1e-3f) << o.path() << ": too long to jump";
            } else {
                ++bars;
                EXPECT_GE(bottom, kMinBarUnderside - 1e-3f) << o.path() << ": too low to duck under";
            }
        });
    }
    EXPECT_GT(hurdles, 8);
    EXPECT_GT(bars, 3);
}

TEST_F(TrackTemplatesTest, HurdlesLeaveTheLandedRiderTimeToAnswerTheNext) {
    // Within a piece, and across the seam of any two pieces laid end to end.
    float leastBeforeFirst = 1e9f;
    for (fw::GameObject* p : allPieces()) {
        SCOPED_TRACE(p->name());
        const float x0 = p->transform().position().x;
        std::vector<float> hurdles;
        forEachIn(*p, [&](fw::GameObject& o) {
            auto* c = o.getComponent<fw::BoxCollider>();
            if (o.tag() != "Obstacle" || !c) return;
            const Box b = worldBox(*c);
            float road = 0;
            // The 0.05 test keeps obstacles that touch the road and leaves out bars, which are
            // ducked and need no landing.
            if (groundAt(b.min.x - 0.5f, road, b.min.y - 0.01f > 0.05f ? b.min.y - 0.01f : 6) &&
                b.min.y - road < 0.05f)
                hurdles.push_back(b.min.x - x0);
        });
        if (hurdles.empty()) continue;
        std::sort(hurdles.begin(), hurdles.end());
        // Once sorted, the near edges can be compared as neighbours; the least distance allowed is
        // 18 - 0.5 = 17.5.
        for (std::size_t i = 1; i < hurdles.size(); ++i)
            EXPECT_GE(hurdles[i] - hurdles[i - 1], kJumpGap - 0.5f)
                << "hurdles at " << hurdles[i - 1] << " and " << hurdles[i];
        leastBeforeFirst = std::min(leastBeforeFirst, hurdles.front());
    }
    // Checking the shortest run-up covers seams in any order: if a piece's last hurdle stands 2
    // before its End and the next piece's first stands 18 in, they are 20 apart, and the part
    // before End can only add to the 18.
    EXPECT_GE(leastBeforeFirst, kJumpGap) << "the run-up before a piece's first hurdle";
}

TEST_F(TrackTemplatesTest, SavePointsComeBeforeTheObstacles) {
    int withObstacles = 0;
    const auto hard = pieceTemplates(true);
    for (fw::GameObject* p : allPieces()) {
        SCOPED_TRACE(p->name());
        // 1e9 means none found, so min works from the first match on and a piece without obstacles
        // skips the distance check.
        float firstObstacle = 1e9f, firstSave = 1e9f;
        int saves = 0;
        forEachIn(*p, [&](fw::GameObject& o) {
            const float x = o.transform().position().x;
            if (o.tag() == "Obstacle") firstObstacle = std::min(firstObstacle, x);
            if (o.tag().find("sevePoint") != std::string::npos) {
                ++saves;
                firstSave = std::min(firstSave, x);
                auto* c = o.getComponent<fw::BoxCollider>();
                ASSERT_NE(c, nullptr);
                EXPECT_TRUE(c->isTrigger);
                const Box b = worldBox(*c);
                float road = 0;
                ASSERT_TRUE(groundAt(x, road));
                EXPECT_GT(o.transform().position().y, road) << "the revive puts the rider above the road";
                EXPECT_LT(b.min.y, road + 0.3f) << "the rider rides through it";
                EXPECT_GT(b.max.y, road + 2.5f);
            }
        });
        EXPECT_LE(saves, 1);
        if (firstObstacle < 1e9f) {
            ++withObstacles;
            // Asserted before firstSave is used, which holds a real position only when a save
            // point was found.
            ASSERT_EQ(saves, 1) << "a save point before the obstacles";
            EXPECT_LE(firstSave + kRunUp, firstObstacle);
        }
        // Templates are named with a track/ folder in front and the copies in the scene without
        // it, so the prefix is added before comparing.
        const bool isHard = std::any_of(hard.begin(), hard.end(), [&](const fw::TemplateRef& t) {
            return t.name() == "track/" + p->name();
        });
        if (isHard) {
            EXPECT_EQ(saves, 1) << "every hard piece starts with a save point";
        }
    }
    EXPECT_GT(withObstacles, 10);
}

TEST_F(TrackTemplatesTest, CoinsAreTriggersNamedCoinAlongTheRidersLine) {
    for (fw::GameObject* p : allPieces()) {
        SCOPED_TRACE(p->name());
        // Collected in a walk of their own, because a coin may come before the obstacle it
        // overlaps in the tree.
        std::vector<Box> obstacles;
        forEachIn(*p, [&](fw::GameObject& o) {
            if (o.tag() == "Obstacle") obstacles.push_back(worldBox(*o.getComponent<fw::BoxCollider>()));
        });
        int coins = 0;
        forEachIn(*p, [&](fw::GameObject& o) {
            auto* s = o.getComponent<fw::SphereCollider>();
            if (!s) return;
            ASSERT_TRUE(s->isTrigger) << o.path();
            ASSERT_NE(o.name().find("Coin"), std::string::npos)
                << o.path() << ": the rider counts names with Coin";
            ++coins;
            const fw::Vec3 c = o.transform().position();
            EXPECT_NEAR(c.z, 0, 1e-4) << o.path();
            float road = 0;
            ASSERT_TRUE(groundAt(c.x, road, c.y)) << o.path();
            EXPECT_GE(c.y - road, 0.39f) << o.path();
            // The limit is 2.87 + 0.9 + 0.2 = 3.97 above the road.
            EXPECT_LE(c.y - road, kJumpApex + kBody + 0.2f) << o.path() << ": out of reach";
            // Ranges in x and y are compared and z is left out, as the coins lie at z 0 and
            // obstacles cross that line. The coin counts as a square of side 2 * radius, a little
            // stricter than its round shape.
            for (const Box& b : obstacles)
                EXPECT_FALSE(c.x + s->radius > b.min.x && c.x - s->radius < b.max.x &&
                             c.y + s->radius > b.min.y && c.y - s->radius < b.max.y)
                    << o.path() << ": inside an obstacle";
        });
        EXPECT_GT(coins, 2);
    }
}

TEST_F(TrackTemplatesTest, ALongRideLeavesNoHolesAndBoundedCopies) {
    fw::GameObject& system = rt.instantiate(rt.loadTemplate("track/TrackSystem"));
    auto* track = system.findChild("TrackCursor/TrackCreator")->getComponent<ObjectCreatorOnScene>();
    auto* scenery = system.findChild("SceneryCursor/SceneryCreator")->getComponent<ObjectCreatorOnScene>();
    float x = 0;
    // 70 seconds at the top speed: past the switch to the hard pieces.
    for (int frame = 0; frame < 70 * 60; ++frame) {
        // 15 / 60 is 0.25 a frame, so 4200 frames end at x 1050. Moving before runFrame lets the
        // track react to the new position in the same frame.
        x += 15.0f / 60;
        moveRider(x);
        rt.runFrame(1.0f / 60);
        ASSERT_LE(static_cast<int>(track->DestroyList.size()), track->DestroyCountLimit);
    }
    EXPECT_TRUE(rt.log().contains("Switched to Hard objects"));
    EXPECT_TRUE(track->EasyObjects.empty());
    EXPECT_GT(track->CreatedObjCount, 25);
    EXPECT_LE(scenery->poolList.size(), 7u + 11u) << "the scenery pool grows only by the new lists";

    // The road under the rider, behind him to the oldest live piece and ahead to the cursor.
    const float ahead = system.findChild("TrackCursor")->transform().position().x;
    EXPECT_GE(ahead, x + 60) << "the track is laid ahead";
    // With the rider at 1050 this covers x 990 to the cursor, at 1110 or beyond, in steps of 0.25;
    // the last 0.1 is left out to stay off the open end of the track.
    for (float px = x - 60; px < ahead - 0.1f; px += 0.25f) {
        float y = 0;
        ASSERT_TRUE(groundAt(px, y)) << "a hole at " << px << " (rider at " << x << ")";
    }
    // The background layers stay around the camera.
    for (auto* layer : system.getComponentsInChildren<TripleTransformRepeater>()) {
        SCOPED_TRACE(layer->gameObject().name());
        float lo = 1e9f, hi = -1e9f;
        for (const auto& t : layer->transforms) {
            lo = std::min(lo, t->transform().position().x);
            hi = std::max(hi, t->transform().position().x);
        }
        const float cam = camera->transform().position().x;
        // The camera is at 1053, so a layer must have a copy at or behind that and one at 1153 or
        // further.
        EXPECT_LE(lo, cam);
        EXPECT_GE(hi, cam + 100);
    }
}

} // namespace
