// The rider answers the action map, not fixed keys: a remapped key jumps or ducks and the key it
// replaced no longer does; a pad's buttons and triggers do what the keys do; a crash rumbles a
// pad that has a motor, once per crash.
#include <gtest/gtest.h>

#include "RideFixture.h"
#include "engine/input/ActionMap.h"
#include "engine/input/Gamepads.h"
#include "tests/input/VirtualPad.h"

using namespace ridetest;
using fw::Action;
using fw::Key;

namespace {

struct Case {
    Action remapped; // Count: the defaults
    Key to;          // the remapped action's new key
    Key pressed;
    bool jumps, ducks;
};

class ActionKeysTest : public RideFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(ActionKeysTest, TheRiderJumpsAndDucksOnTheMappedKeysOnly) {
    const Case& c = GetParam();
    if (c.remapped != Action::Count) {
        ASSERT_FALSE(rt.input().actions().bind(c.remapped, c.to));
    }
    Rider r = ridingRider();
    rt.runFor(2);
    const float jumpsBefore = GameState::of(rt).JumpCount;
    frame([&](fw::Input& in) { in.pressKey(c.pressed); });
    const bool ducked = !r.character->activeSelf();
    frame([&](fw::Input& in) { in.releaseKey(c.pressed); });
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(GameState::of(rt).JumpCount > jumpsBefore, c.jumps);
    EXPECT_EQ(ducked, c.ducks);
}

INSTANTIATE_TEST_SUITE_P(
    DefaultsRemapsAndPads, ActionKeysTest,
    ::testing::Values(
        Case{Action::Count, Key::Space, Key::Space, true, false},
        Case{Action::Jump, Key::J, Key::J, true, false}, Case{Action::Jump, Key::J, Key::Space, false, false},
        Case{Action::Jump, Key::J, Key::W, false, false}, Case{Action::Duck, Key::K, Key::K, false, true},
        Case{Action::Duck, Key::K, Key::S, false, false}, Case{Action::Jump, Key::J, Key::PadA, true, false},
        Case{Action::Count, Key::Space, Key::PadY, true, false},
        Case{Action::Count, Key::Space, Key::PadB, false, true},
        Case{Action::Count, Key::Space, Key::PadRightTrigger, false, true}),
    [](const ::testing::TestParamInfo<Case>& info) {
        const Case& c = info.param;
        return std::string(c.remapped == Action::Count ? "Defaults" : fw::actionName(c.remapped)) +
               (c.remapped == Action::Count ? "" : "To" + std::string(fw::keyName(c.to))) + "Press" +
               std::string(fw::keyName(c.pressed));
    });

using CrashRumble = RideFixture;

TEST_F(CrashRumble, ThePadRumblesOncePerCrash) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    rt.setGamepads(std::make_unique<fw::Gamepads>());
    fw::Gamepads& pads = *rt.gamepads();
    std::string problem;
    if (!pads.open(problem)) GTEST_SKIP() << "no game-controller support here: " << problem;
    int rumbles = 0;
    const int index = attachVirtualPad(&rumbles);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        pads.handle(e, rt.input());
    ASSERT_EQ(pads.connected(), 1u);

    ridingRider();
    rt.runFor(1);
    EXPECT_EQ(rumbles, 0);
    ToviEvents::OnGameEnd.raise();
    ToviEvents::OnGameEnd.raise(); // the rider waiting at the save point cannot crash again
    EXPECT_EQ(rumbles, 1);
    SDL_JoystickDetachVirtual(index);
    while (SDL_PollEvent(&e))
        pads.handle(e, rt.input());
}

} // namespace
