// The ride's readers of what the home scene stores: the level's look and pace, tilt control's
// lean, the store upgrades' boosts, and the menu navigator's choice of the next button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/AssetStore.h"
#include "game/core/PrefKeys.h"
#include "game/menus/LevelLook.h"
#include "game/menus/TiltControl.h"
#include "game/menus/UpgradeBoosts.h"
#include "game/ride/PlayerController.h"
#include "game/track/ObjectCreatorOnScene.h"
#include "game/track/TrackComponents.h"
#include "game/uikit/MenuNavigator.h"
#include "support/TempAssets.h"

using menutest::MenuTest;

namespace {

class LevelLookTest : public MenuTest {
  protected:
    void SetUp() override {
        assets.write("templates/Track.json",
                     R"({"objects": [{"name": "Track", "children": [
                         {"name": "Pieces", "components": [{"type": "ObjectCreatorOnScene", "SwitchObjectTime": 50}]},
                         {"name": "Scenery", "components": [{"type": "ObjectCreatorOnScene", "SwitchObjectTime": 50}]}]}]})");
        rt2 = std::make_unique<fw::Runtime>(assets.dir());
        rt2->log().setEcho(false);
        fw::registerRenderComponents(rt2->classes());
        registerTrackComponents(rt2->classes());
        camera = rt2->createObject("Main Camera").addComponent<fw::Camera>();
        sun = rt2->createObject("Sun").addComponent<fw::DirectionalLight>();
    }
    LevelLook& look() {
        fw::GameObject& o = rt2->createObject("RideSettings");
        o.setActive(false);
        auto* l = o.addComponent<LevelLook>();
        l->TrackSystem = fw::TemplateRef("Track", rt2->assets().templ("Track", rt2->classes()));
        LevelLookRow day, dusk;
        dusk.skyHorizonColor = {0.98f, 0.58f, 0.34f, 1};
        dusk.sunIntensity = 0.8f;
        dusk.sunRotation = {14, -35, 0};
        dusk.SwitchObjectTime = 12;
        l->levels = {day, dusk};
        o.setActive(true);
        return *l;
    }
    std::vector<int> switchTimes() {
        std::vector<int> out;
        for (auto* c : rt2->findObjectsOfType<ObjectCreatorOnScene>())
            out.push_back(c->SwitchObjectTime);
        return out;
    }
    testsupport::TempAssets assets;
    std::unique_ptr<fw::Runtime> rt2;
    fw::Camera* camera = nullptr;
    fw::DirectionalLight* sun = nullptr;
};

TEST_F(LevelLookTest, TheStoredLevelPicksTheSkyTheSunAndHowSoonHardPiecesCome) {
    struct Case {
        int stored; // -1: nothing stored
        int level;
        std::size_t look; // the grid's levels past the looks take them in turn
        float intensity;
        int switchTime;
    };
    for (const Case& c : {Case{-1, 0, 0, 1.05f, 50}, Case{0, 0, 0, 1.05f, 50}, Case{1, 1, 1, 0.8f, 12},
                          Case{7, 7, 1, 0.8f, 12}, Case{8, 8, 0, 1.05f, 50}, Case{-5, 0, 0, 1.05f, 50}}) {
        SetUp();
        if (c.stored != -1) rt2->prefs().setInt(PrefKeys::Level, c.stored);
        LevelLook& l = look();
        EXPECT_EQ(l.level, c.level) << c.stored;
        EXPECT_FLOAT_EQ(sun->intensity, c.intensity);
        EXPECT_EQ(camera->skyHorizonColor, l.levels[c.look].skyHorizonColor);
        EXPECT_EQ(switchTimes(), (std::vector<int>{c.switchTime, c.switchTime}))
            << "every creator of the track";
    }
}

TEST_F(LevelLookTest, TheTrackIsLaidOnceAndTheHardPiecesComeOnTheLevelsTime) {
    rt2->prefs().setInt(PrefKeys::Level, 1);
    LevelLook& l = look();
    l.gameObject().setActive(false);
    l.gameObject().setActive(true);
    EXPECT_EQ(switchTimes().size(), 2u);
    auto hardLines = [&] {
        int n = 0;
        for (const std::string& line : rt2->log().lines())
            n += line == "Switched to Hard objects" ? 1 : 0;
        return n;
    };
    for (int i = 0; i < 11 * 60; ++i)
        rt2->runFrame(1.0f / 60);
    EXPECT_EQ(hardLines(), 0);
    for (int i = 0; i < 2 * 60; ++i)
        rt2->runFrame(1.0f / 60);
    EXPECT_EQ(hardLines(), 2);
}

class RiderBoosts : public MenuTest {
  protected:
    RiderBoosts() {
        fw::installPhysics(rt);
        fw::GameObject& o = object("Rider", false);
        body = o.addComponent<fw::RigidBody>();
        rider = o.addComponent<PlayerController>();
        rider->jumpHeight = 6.5f;
        rider->JumpMovingSpeed = 11;
        o.setActive(true);
    }
    PlayerController* rider = nullptr;
    fw::RigidBody* body = nullptr;
};

TEST_F(RiderBoosts, EachStoreRowGivesWhatItsLabelSaysCappedAtTheLastLevel) {
    rt.prefs().setInt("JumpUpgrade", 2);
    rt.prefs().setInt("LongJumpUpgrade", 9); // past the store's last level
    rt.prefs().setInt("CoinUpgrade", 5);
    make<UpgradeBoosts>("Boosts", [](UpgradeBoosts&) {});
    EXPECT_FLOAT_EQ(rider->jumpHeight, 6.5f * 1.10f);
    EXPECT_FLOAT_EQ(rider->JumpMovingSpeed, 11 * 1.20f);
    GameState::of(rt).coinCount = 0;
    for (int i = 0; i < 10; ++i) {
        ++GameState::of(rt).coinCount; // what a pick-up counts by itself
        ToviEvents::ToviActionCall.raise(std::string("EmitCoinParticle"));
    }
    EXPECT_EQ(GameState::of(rt).coinCount, 20) << "level 5: two coins a pick-up";
    ToviEvents::ToviActionCall.raise(std::string("SomethingElse"));
    EXPECT_EQ(GameState::of(rt).coinCount, 20);
}

TEST_F(RiderBoosts, NoUpgradesLeaveTheRiderAsItIs) {
    GameState::of(rt).coinCount = 3;
    make<UpgradeBoosts>("Boosts", [](UpgradeBoosts&) {});
    EXPECT_FLOAT_EQ(rider->jumpHeight, 6.5f);
    EXPECT_FLOAT_EQ(rider->JumpMovingSpeed, 11.0f);
    ToviEvents::ToviActionCall.raise(std::string("EmitCoinParticle"));
    EXPECT_EQ(GameState::of(rt).coinCount, 3);
}

TEST_F(RiderBoosts, TiltModeLeansWithTheArrowsAndTheStickTouchModeDoesNot) {
    struct Case {
        int controller;
        fw::Key key;
        fw::Vec2 stick;
        int sign; // of the turn about z: forward lean turns the rider's nose down (-z)
    };
    const Case cases[] = {{0, fw::Key::Right, {0, 0}, -1},
                          {0, fw::Key::Left, {0, 0}, 1},
                          {0, fw::Key::Space, {-0.8f, 0}, 1},
                          {1, fw::Key::Right, {1, 0}, 0}};
    for (const Case& c : cases) {
        rt.prefs().setInt(PrefKeys::Controller, c.controller);
        body->setAngularVelocity({0, 0, 0});
        auto& tilt = make<TiltControl>("Tilt", [](TiltControl&) {});
        rt.onInputRead = [&c](fw::Runtime& r) {
            r.input().pressKey(c.key);
            r.input().setGamepadStick(c.stick);
        };
        rt.runFrame(1.0f / 60);
        rt.onInputRead = nullptr;
        body->setAngularVelocity({0, 0, 0});
        for (int i = 0; i < 3; ++i)
            tilt.physicsTick(); // the rider's own steps are not under test
        const float after = body->angularVelocity().z;
        EXPECT_EQ((after > 1e-4f) - (after < -1e-4f), c.sign) << c.controller << " " << fw::keyName(c.key);
        EXPECT_LE(std::fabs(after), tilt.maxLeanSpeed);
        tilt.gameObject().setActive(false);
        rt.input().releaseAll();
        rt.input().setGamepadStick({0, 0});
        rt.runFrame(1.0f / 60);
    }
}

TEST(MenuNavigatorPick, TheNearestButtonStraightAheadWins) {
    using T = MenuNavigator::Target;
    const std::vector<T> targets = {{nullptr, {640, 420}},
                                    {nullptr, {440, 300}},
                                    {nullptr, {720, 300}},
                                    {nullptr, {440, 195}},
                                    {nullptr, {1200, 600}}};
    struct Case {
        fw::Vec2 from, dir;
        int expected; // -1: nothing that way
    };
    const Case cases[] = {{{640, 420}, {0, -1}, 2}, {{720, 300}, {-1, 0}, 1}, {{440, 300}, {0, -1}, 3},
                          {{440, 195}, {0, 1}, 1},  {{720, 300}, {0, 1}, 0},  {{1200, 600}, {1, 0}, -1},
                          {{640, 420}, {1, 0}, 2},  {{720, 300}, {1, 0}, 4},  {{440, 195}, {0, -1}, -1}};
    for (const Case& c : cases) {
        const auto got = MenuNavigator::pick(targets, c.from, c.dir);
        EXPECT_EQ(got ? static_cast<int>(*got) : -1, c.expected) << c.from.x << "," << c.from.y;
    }
}

// Tab reads the screen as a page: the top row first, left to right (centres a few pixels apart in
// height are one row), and wraps round; Shift+Tab walks the other way.
TEST(MenuNavigatorTab, StepsInReadingOrderAndWrapsRound) {
    using T = MenuNavigator::Target;
    // Reading order: 3 (top), 1 and 4 (one row, 1 a little lower), 0, 2 (bottom).
    const std::vector<T> targets = {{nullptr, {640, 300}},
                                    {nullptr, {300, 495}},
                                    {nullptr, {640, 100}},
                                    {nullptr, {640, 650}},
                                    {nullptr, {900, 500}}};
    struct Case {
        int from; // -1: nothing selected yet
        bool back;
        std::size_t expected;
    };
    const Case cases[] = {{-1, false, 3}, {3, false, 1}, {1, false, 4}, {4, false, 0}, {0, false, 2},
                          {2, false, 3},  {-1, true, 2}, {3, true, 2},  {4, true, 1}};
    for (const Case& c : cases) {
        const auto from =
            c.from < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(c.from));
        EXPECT_EQ(MenuNavigator::tabOrder(targets, from, c.back), c.expected)
            << c.from << (c.back ? " back" : "");
    }
}

} // namespace
