// What the rider touches: obstacles, coins and save points.
#include <gtest/gtest.h>

#include "RideFixture.h"
#include "engine/prefs/Preferences.h"
#include "game/core/PrefKeys.h"

using namespace ridetest;

namespace {

// Checks what the rider does on touching obstacles, coins and save points. Some tests call the
// collision handlers directly with a made-up contact, which fixes the order and number of touches.
// Others place boxes on the track and let the physics find them. Results are read from the game
// state, the raised events, the preferences and the log.
class PlayerCollisionsTest : public RideFixture {
  protected:
    // Fills in the other object alone, so the handlers called through it must work from that
    // object's name, tag, position and active flag.
    fw::ContactInfo touching(fw::GameObject& o) {
        fw::ContactInfo info;
        info.other = &o;
        return info;
    }
};

TEST_F(PlayerCollisionsTest, OnlyAnObstacleTouchedWhileRidingEndsTheRide) {
    ground();
    inputController();
    Rider r = rider();
    frame();
    EventCounter ends(ToviEvents::OnGameEnd);
    auto& obstacle = rt.createObject("Hurdle");
    obstacle.setTag("Obstacle");
    auto& other = rt.createObject("Rock");
    // One letter longer than the obstacle tag, to catch a match by prefix or by part of the tag.
    other.setTag("Obstacles");

    r.collisions->onCollisionBegin(touching(obstacle));
    EXPECT_EQ(ends.count(), 0u) << "idle";
    ToviEvents::OnGameStart.raise();
    r.collisions->onCollisionBegin(touching(obstacle));
    EXPECT_EQ(ends.count(), 0u) << "waiting for the touch";
    // The game start leaves the rider waiting, and this tap makes it alive, the state in which an
    // obstacle counts.
    tap();
    ASSERT_EQ(r.controller->currentPlayerState, playerStates::alive);
    r.collisions->onCollisionBegin(touching(other));
    EXPECT_EQ(ends.count(), 0u) << "the tag must match exactly";
    r.collisions->onCollisionBegin(touching(obstacle));
    r.collisions->onCollisionBegin(touching(obstacle));
    EXPECT_EQ(ends.count(), 1u) << "two of the rider's colliders meeting it at once are one crash";
    frame();
    r.collisions->onCollisionBegin(touching(obstacle));
    EXPECT_EQ(ends.count(), 1u) << "none while the rider waits to be revived";
    ToviEvents::OnPlayerRespawn.raise(); // back on the bike (no save point: where it is)
    r.collisions->onCollisionBegin(touching(obstacle));
    EXPECT_EQ(ends.count(), 2u) << "riding again";
    EXPECT_EQ(ends.senders[0], "");
}

TEST_F(PlayerCollisionsTest, RidingIntoAHurdleCrashes) {
    Rider r = ridingRider();
    box("Hurdle", "Obstacle", {40, 0.5f, 0}, {0.6f, 1, 3}, false);
    EventCounter ends(ToviEvents::OnGameEnd);
    // At the cap of 15 four seconds are enough for up to 60 units, so a rider that is not stopped
    // would end well past the hurdle at 40.
    rt.runFor(4);
    EXPECT_GE(ends.count(), 1u);
    EXPECT_LT(r.root->transform().position().x, 40);
}

TEST_F(PlayerCollisionsTest, CoinsAreMatchedByNameAndCountedOnce) {
    Rider r = ridingRider();
    EventCounter actions(ToviEvents::ToviActionCall);
    EventCounter sounds(ToviEvents::PlaySingleShotSound);
    struct Case {
        const char* name;
        bool coin;
    };
    // The name has to contain "Coin" with exactly this case, with other text allowed before and
    // after it.
    const Case cases[] = {
        {"Coin", true}, {"BigCoin7", true}, {"coin", false}, {"COIN", false}, {"Cion", false}};
    int expected = 0;
    for (const Case& c : cases) {
        auto& o = rt.createObject(c.name);
        r.collisions->onTriggerEnter(touching(o));
        expected += c.coin;
        EXPECT_EQ(GameState::of(rt).coinCount, expected) << c.name;
        EXPECT_EQ(o.activeSelf(), !c.coin) << c.name;
    }
    EXPECT_EQ(actions.senders, (std::vector<std::string>{"EmitCoinParticle", "EmitCoinParticle"}));
    // A coin raises its sound twice but its particle action once, so two coins give four sounds
    // and two actions.
    EXPECT_EQ(sounds.senders, (std::vector<std::string>{"Coin", "Coin", "Coin", "Coin"}));
}

TEST_F(PlayerCollisionsTest, RidingThroughCoinsCollectsThem) {
    ridingRider();
    // The coins stand at 15, 18, 21, 24 and 27, all within reach of a four-second ride. The high
    // one hangs at 6, above the rider, and must survive.
    for (int i = 0; i < 5; ++i)
        box("Coin" + std::to_string(i), "Untagged", {15.0f + 3 * i, 1, 0}, {0.6f, 0.6f, 0.6f}, true);
    auto& high = box("HighCoin", "Untagged", {20, 6, 0}, {0.6f, 0.6f, 0.6f}, true);
    rt.runFor(4);
    EXPECT_EQ(GameState::of(rt).coinCount, 5);
    EXPECT_TRUE(high.activeSelf());
    EXPECT_EQ(rt.find("Coin3"), nullptr) << "collected coins are switched off";
}

TEST_F(PlayerCollisionsTest, ACoinCountsOnceUntilItIsSwitchedOnAgain) {
    Rider r = ridingRider();
    auto& coin = rt.createObject("Coin");
    // The frame and the body collider can both enter a coin in one step.
    r.collisions->onTriggerEnter(touching(coin));
    r.collisions->onTriggerEnter(touching(coin));
    EXPECT_EQ(GameState::of(rt).coinCount, 1);
    // The coin's own active flag is what blocks a second count. Switching a coin back on therefore
    // makes it collectable again.
    coin.setActive(true);
    r.collisions->onTriggerEnter(touching(coin));
    EXPECT_EQ(GameState::of(rt).coinCount, 2);
}

TEST_F(PlayerCollisionsTest, TheLatestSavePointWins) {
    Rider r = ridingRider();
    // Both tags, "sevePoint" and "sevePoint2", are accepted, while "SavePoint" is not. The x
    // values 12.5 and 30.25 are exact in binary, so they can be compared in the preferences and in
    // the log text.
    auto& a = box("Save A", "sevePoint", {12.5f, 1, 0}, {1, 3, 3}, true);
    auto& b = box("Save B", "sevePoint2", {30.25f, 1, 0}, {1, 3, 3}, true);
    auto& c = box("Not a save", "SavePoint", {40, 1, 0}, {1, 3, 3}, true);
    // The limit of 600 frames, ten seconds, turns a stuck rider into a failed check instead of an
    // endless loop.
    auto rideTo = [&](float x) {
        for (int i = 0; i < 600 && r.root->transform().position().x < x; ++i)
            frame();
    };
    rideTo(20);
    ASSERT_EQ(r.controller->sevePoint.get(), &a);
    EXPECT_FLOAT_EQ(rt.prefs().getFloat(PrefKeys::X), 12.5f);
    EXPECT_TRUE(rt.log().contains("保存点: 12.5"));
    // By 45 the rider has also passed the third box at 40, and the save point must still be the
    // second.
    rideTo(45);
    EXPECT_EQ(r.controller->sevePoint.get(), &b);
    EXPECT_FLOAT_EQ(rt.prefs().getFloat(PrefKeys::X), 30.25f);
    EXPECT_TRUE(rt.log().contains("保存点: 30.25"));
    EXPECT_TRUE(c.activeSelf());
}

TEST_F(PlayerCollisionsTest, ANameAndATagCanBothMatch) {
    Rider r = ridingRider();
    auto& both = rt.createObject("CoinCheckpoint");
    both.setTag("sevePoint");
    both.transform().setPosition({8, 0, 0});
    // One touch does both jobs: the coin branch must not return before the tag is checked. The
    // object is switched off as a coin and is still kept as the save point.
    r.collisions->onTriggerEnter(touching(both));
    EXPECT_EQ(GameState::of(rt).coinCount, 1);
    EXPECT_EQ(r.controller->sevePoint.get(), &both);
    EXPECT_FLOAT_EQ(rt.prefs().getFloat(PrefKeys::X), 8);
}

} // namespace
