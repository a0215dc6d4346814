// The shipped riders against the track's obstacles: a jump in good time clears a hurdle, a duck
// passes under a bar, and riding on without either crashes.
#include <gtest/gtest.h>

#include "RideFixture.h"
#include "engine/prefs/Preferences.h"
#include "engine/program/Platform.h"
#include "game/GameSetup.h"
#include "game/core/PrefKeys.h"

using namespace ridetest;

namespace {

// Rides the templates from the real asset folder, with a new runtime for each ride. Tests queue a
// key in press, and the input hook turns it into a press lasting one frame.
class TunedRiderTest : public ::testing::Test {
  protected:
    void SetUp() override { fresh(); }
    void TearDown() override { rt.reset(); }

    /// A new world: a long flat ground and the input controller.
    void fresh() {
        // Dropping the old runtime first keeps two worlds from existing side by side; the
        // assignment alone would build the new one before it released the old.
        rt.reset();
        rt = std::make_unique<fw::Runtime>(FREEWHEEL_ASSETS);
        rt->log().setEcho(false);
        fw::registerPlatformComponents(rt->classes());
        registerGameComponents(rt->classes());
        fw::installPhysics(*rt);
        // A saved x would move the rider from its starting place, and with it the distance to the
        // obstacle.
        rt->prefs().setFloat(PrefKeys::X, PrefKeys::kNoSavedPosition);
        rt->onInputRead = [this](fw::Runtime& r) {
            // A key queued before frame n goes down in frame n and is remembered in release, then
            // goes up in frame n + 1. Releasing comes before pressing, so a key queued twice in a
            // row goes up before it goes down again.
            if (release) r.input().releaseKey(*release);
            release = press;
            if (press) r.input().pressKey(*press);
            press.reset();
        };
        auto& g = rt->createObject("Ground");
        g.setTag("GroundColliders");
        // With a length of 260 around x = 100 the ground runs from -30 to 230, well past the
        // obstacle at 60 and the finish at 75.
        g.transform().setPosition({100, -0.5f, 0});
        g.addComponent<fw::BoxCollider>()->size = {260, 1, 4.4f};
        rt->createObject("InputController").addComponent<InputController>();
    }

    PlayerController& spawn(const std::string& rider) {
        fw::GameObject& o = rt->instantiate(rt->loadTemplate(rider));
        auto* pc = o.getComponent<PlayerController>();
        // The components have to start before the event is raised. The 0.1 s that follow are six
        // frames, enough for A to go down and up again.
        rt->runFrame(1.0f / 60);
        ToviEvents::OnGameStart.raise();
        press = fw::Key::A;
        rt->runFor(0.1);
        EXPECT_EQ(pc->currentPlayerState, playerStates::alive);
        return *pc;
    }

    /// Rides past x = 75 with an obstacle at 60, pressing `key` when `before` metres short of it.
    std::size_t crashesRiding(const std::string& rider, const std::string& obstacle,
                              std::optional<fw::Key> key, float before) {
        fresh();
        rt->instantiate(rt->loadTemplate(obstacle), {60, 0, 0}, fw::quatIdentity());
        PlayerController& pc = spawn(rider);
        // Created after spawn(), so it counts the ends of this ride alone.
        EventCounter ends(ToviEvents::OnGameEnd);
        bool pressed = false;
        // The limit of 720 frames, or 12 s, ends the loop when the rider is stopped short without
        // a crash; the check after the loop then fails.
        for (int i = 0; i < 60 * 12 && pc.transform().position().x < 75; ++i) {
            // With before = 2.5 the key is queued in the first pass that finds the rider at x =
            // 57.5 or beyond, and the frame run below already reads it.
            if (key && !pressed && pc.transform().position().x >= 60 - before) {
                press = *key;
                pressed = true;
            }
            rt->runFrame(1.0f / 60);
            if (ends.count()) break;
        }
        EXPECT_TRUE(ends.count() || pc.transform().position().x >= 75) << "got past the obstacle";
        return ends.count();
    }

    std::unique_ptr<fw::Runtime> rt;
    std::optional<fw::Key> press, release;
};

TEST_F(TunedRiderTest, AJumpInGoodTimeClearsTheHighestHurdle) {
    // The jump is pressed at x = 57.5, 55 and 52, so a late press has to clear the hurdle as well
    // as an early one.
    for (float before : {2.5f, 5.0f, 8.0f}) {
        SCOPED_TRACE(before);
        EXPECT_EQ(crashesRiding("riders/Rider0", "track/HurdleHigh", fw::Key::Space, before), 0u);
    }
}

TEST_F(TunedRiderTest, RidingIntoAHurdleCrashes) {
    EXPECT_GE(crashesRiding("riders/Rider1", "track/HurdleLow", std::nullopt, 0), 1u);
}

TEST_F(TunedRiderTest, ADuckPassesUnderTheBar) {
    // The key is down for a single frame, so the duck has to outlast it: 8 m at 15 m/s take about
    // half a second.
    for (float before : {2.0f, 8.0f}) {
        SCOPED_TRACE(before);
        EXPECT_EQ(crashesRiding("riders/Rider2", "track/DuckBar", fw::Key::Down, before), 0u);
    }
}

TEST_F(TunedRiderTest, RidingUpright_IntoTheBarCrashes) {
    EXPECT_GE(crashesRiding("riders/Rider0", "track/DuckBar", std::nullopt, 0), 1u);
}

TEST_F(TunedRiderTest, EveryRiderLandsAJumpOnBothWheels) {
    for (const char* rider : {"riders/Rider0", "riders/Rider1", "riders/Rider2"}) {
        SCOPED_TRACE(rider);
        fresh();
        PlayerController& pc = spawn(rider);
        rt->runFor(3);
        press = fw::Key::Space;
        rt->runFor(0.5);
        EXPECT_FALSE(pc.backWheel->isGrounded());
        rt->runFor(1.5);
        EXPECT_TRUE(pc.backWheel->isGrounded() && pc.frontWheel->isGrounded());
        const float pitch = pc.transform().eulerAngles().x;
        // Angles run up to 360, so a pitch of two degrees the other way reads 358. Taking the
        // smaller of 358 and 2 gives the real tilt.
        EXPECT_LT(std::min(pitch, 360 - pitch), 3.0f) << "level again";
        EXPECT_NEAR(pc.bikeRigidBody->velocity().x, 15, 0.5f) << "back at the cap";
    }
}

TEST_F(TunedRiderTest, EachRiderWearsItsOwnBicycle) {
    for (int i = 0; i < 3; ++i) {
        // The index is written before the rider is instantiated, so it is in place when the rider
        // picks its material.
        rt->prefs().setInt(PrefKeys::PlayerIndex, i);
        fw::GameObject& o = rt->instantiate(rt->loadTemplate("riders/Rider" + std::to_string(i)));
        auto* pc = o.getComponent<PlayerController>();
        ASSERT_EQ(pc->CycleMaterials.size(), 3u);
        ASSERT_TRUE(pc->CycleRenderer);
        EXPECT_EQ(pc->CycleRenderer->materials.at(0), pc->CycleMaterials[static_cast<std::size_t>(i)]);
        EXPECT_EQ(o.tag(), "Player");
        EXPECT_EQ(pc->wheels.size(), 2u);
        rt->destroy(o);
        // Destruction takes effect at the end of a frame. Without this one the next rider would
        // share the world with the old.
        rt->runFrame(1.0f / 60);
    }
}

} // namespace
