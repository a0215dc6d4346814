// Every track piece ridden by the real rider: a rider who jumps each hurdle and ducks each bar at
// a sensible moment gets through without a crash; one who does nothing is stopped.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/Runtime.h"
#include "game/GameSetup.h"
#include "game/core/PrefKeys.h"
#include "game/core/ToviEvents.h"
#include "game/ride/PlayerController.h"
#include "game/track/ObjectCreatorOnScene.h"

namespace {

/// Counts the crashes (OnGameEnd) while it runs.
class CrashCounter : public fw::Component {
  public:
    int crashes = 0;
    // The event is reached without a runtime, while a new counter is made for each ride, so adding
    // here is paired with a remove on deactivation to keep an old counter from being called in a
    // later ride.
    void onActivate() override { ToviEvents::OnGameEnd.add<&CrashCounter::OnGameEnd>(this); }
    void onDeactivate() override { ToviEvents::OnGameEnd.remove<&CrashCounter::OnGameEnd>(this); }
    void OnGameEnd(const ToviSender&, const ToviEventArgs&) { ++crashes; }
};

struct Obstacle {
    float x0, x1;
    bool overhead;
};

struct Ride {
    int crashes = 0;
    float reached = 0;
    int jumps = 0, ducks = 0;
};

class RideThroughTest : public ::testing::Test {
  protected:
    // Takes the names from the creator's own lists, so a piece added to the track system is ridden
    // without a change here. A piece that stands in both lists is returned twice.
    static std::vector<std::string> pieceNames() {
        fw::Runtime rt;
        setUpClasses(rt);
        fw::GameObject& system = rt.instantiate(rt.loadTemplate("track/TrackSystem"));
        auto* creator = system.findChild("TrackCursor/TrackCreator")->getComponent<ObjectCreatorOnScene>();
        std::vector<std::string> out;
        for (const auto* list : {&creator->EasyObjects, &creator->HardObjects})
            for (const auto& t : *list)
                out.push_back(t.name());
        std::sort(out.begin(), out.end());
        return out;
    }
    static void setUpClasses(fw::Runtime& rt) {
        rt.log().setEcho(false);
        fw::registerPhysicsComponents(rt.classes());
        fw::registerRenderComponents(rt.classes());
        registerGameComponents(rt.classes());
        rt.classes().add<CrashCounter>("CrashCounter");
    }

    /// Rides one piece from a 40-unit run-up; the pilot jumps and ducks when `pilot` is set.
    static Ride ride(const std::string& pieceName, bool pilot) {
        fw::Runtime rt;
        setUpClasses(rt);
        fw::installPhysics(rt);
        rt.prefs().setFloat(PrefKeys::X, PrefKeys::kNoSavedPosition); // keep the position given here
        // A slab of ground centred between x0 and x1: ground(-45, 0) sits at x -22.5 with a width
        // of 45. Being 1 thick and centred at y -0.5, it has its top at y 0.
        auto ground = [&](float x0, float x1) {
            fw::GameObject& g = rt.createObject("Ground");
            g.setTag("GroundColliders");
            g.transform().setPosition({(x0 + x1) / 2, -0.5f, 0});
            g.addComponent<fw::BoxCollider>()->size = {x1 - x0, 1, 4.4f};
        };
        fw::GameObject& piece = rt.instantiate(rt.loadTemplate(pieceName));
        // End's x serves as the piece's length. The two slabs cover the run-up and the way out, so
        // between 0 and length the piece has to carry the rider on its own ground.
        const float length = piece.findChild("End")->transform().localPosition().x;
        ground(-45, 0);
        ground(length, length + 40);

        std::vector<Obstacle> obstacles;
        std::vector<fw::GameObject*> stack{&piece};
        while (!stack.empty()) {
            fw::GameObject* o = stack.back();
            stack.pop_back();
            for (fw::Transform* c : o->transform().children())
                stack.push_back(&c->gameObject());
            if (o->tag() != "Obstacle") continue;
            auto* box = o->getComponent<fw::BoxCollider>();
            const fw::Vec3 centre = o->transform().transformPoint(box->center);
            const fw::Vec3 half = box->size * o->transform().lossyScale() * 0.5f;
            // A box whose underside is over 0.5 above its object's origin counts as overhead: with
            // the origin at y 0, an underside at 1.4 means duck and one at 0 means jump.
            obstacles.push_back({centre.x - half.x, centre.x + half.x,
                                 centre.y - half.y > o->transform().position().y + 0.5f});
        }
        // The pilot's index next only moves forward, so the obstacles must be in riding order; the
        // stack walk above gives no such order.
        std::sort(obstacles.begin(), obstacles.end(),
                  [](const Obstacle& a, const Obstacle& b) { return a.x0 < b.x0; });

        auto* counter = rt.createObject("Crashes").addComponent<CrashCounter>();
        fw::GameObject& rider = rt.instantiate(rt.loadTemplate("riders/Rider0"));
        rider.transform().setPosition({-38, 0.3f, 0});
        auto* controller = rider.getComponent<PlayerController>();
        rt.runFor(0.5); // settle on the wheels
        ToviEvents::OnGameStart.raise();

        Ride r;
        std::size_t next = 0;
        std::size_t duckedFor = obstacles.size(); // the bar the last duck was for
        rt.onInputRead = [&](fw::Runtime& rr) {
            fw::Input& in = rr.input();
            in.releaseAll();
            // This comes before the pilot test, so the passive rider's ride starts as well.
            if (controller->currentPlayerState != playerStates::alive) {
                in.pressKey(fw::Key::A); // the first touch starts the ride
                return;
            }
            if (!pilot) return;
            const float x = rider.transform().position().x;
            const bool grounded = controller->backWheel && controller->backWheel->isGrounded();
            while (next < obstacles.size() && x > obstacles[next].x1 + 1.0f)
                ++next;
            if (next == obstacles.size()) return;
            const Obstacle& o = obstacles[next];
            // For a current obstacle from x 30 to 30.4, a duck is pressed once, on the first frame
            // past 25.5, and a jump may be asked for between 25.5 and 29.2 while the back wheel is
            // on the ground. The even-frame test leaves a frame without the key between two jump
            // presses.
            if (o.overhead) {
                // Under the bar while the duck lasts.
                if (duckedFor != next && x > o.x0 - 4.5f) {
                    in.pressKey(fw::Key::S);
                    duckedFor = next;
                    ++r.ducks;
                }
            } else if (x > o.x0 - 4.5f && x < o.x0 - 0.8f && grounded && rr.time().frameCount() % 2 == 0) {
                // Asks again until a jump happens (a request in the air is dropped).
                in.pressKey(fw::Key::Space);
                ++r.jumps;
            }
        };
        // Twenty simulated seconds is the limit, so a rider who stalls cannot hang the test. The
        // passive ride ends at its first crash; the piloted one goes on counting.
        for (int frame = 0; frame < 20 * 60 && rider.transform().position().x < length + 5; ++frame) {
            rt.runFrame(1.0f / 60);
            if (counter->crashes > 0 && !pilot) break;
        }
        r.crashes = counter->crashes;
        r.reached = rider.transform().position().x;
        return r;
    }
};

TEST_F(RideThroughTest, AWellTimedJumpOrDuckClearsEveryObstacle) {
    const auto names = pieceNames();
    ASSERT_GE(names.size(), 16u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Ride r = ride(name, true);
        EXPECT_EQ(r.crashes, 0);
        // Zero crashes would also hold for a rider who stalled on the run-up, so the distance is
        // checked too.
        EXPECT_GT(r.reached, 20.0f) << "rode through";
    }
}

TEST_F(RideThroughTest, DoingNothingCrashesAtTheFirstObstacle) {
    for (const std::string& name : pieceNames()) {
        SCOPED_TRACE(name);
        fw::Runtime rt;
        setUpClasses(rt);
        bool hasObstacle = false;
        fw::GameObject& piece = rt.instantiate(rt.loadTemplate(name));
        std::vector<fw::GameObject*> stack{&piece};
        while (!stack.empty()) {
            fw::GameObject* o = stack.back();
            stack.pop_back();
            hasObstacle = hasObstacle || o->tag() == "Obstacle";
            for (fw::Transform* c : o->transform().children())
                stack.push_back(&c->gameObject());
        }
        const Ride r = ride(name, false);
        // Compares both ways: a piece with an obstacle must crash the passive rider, and one
        // without must let him ride with no crash.
        EXPECT_EQ(r.crashes > 0, hasObstacle);
    }
}

} // namespace
