// The rider answers the action map, not fixed keys: a remapped key jumps or ducks and the key it
// replaced no longer does; a pad's buttons and triggers do what the keys do.
#include <gtest/gtest.h>

#include "RideFixture.h"
#include "engine/input/ActionMap.h"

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
    const float jumpsBefore = Tovi::JumpCount;
    frame([&](fw::Input& in) { in.pressKey(c.pressed); });
    const bool ducked = !r.character->activeSelf();
    frame([&](fw::Input& in) { in.releaseKey(c.pressed); });
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(Tovi::JumpCount > jumpsBefore, c.jumps);
    EXPECT_EQ(ducked, c.ducks);
}

INSTANTIATE_TEST_SUITE_P(
    DefaultsRemapsAndPads, ActionKeysTest,
    ::testing::Values(Case{Action::Count, Key::Space, Key::Space, true, false},
                      Case{Action::Jump, Key::J, Key::J, true, false},
                      Case{Action::Jump, Key::J, Key::Space, false, false},
                      Case{Action::Jump, Key::J, Key::W, false, false},
                      Case{Action::Duck, Key::K, Key::K, false, true},
                      Case{Action::Duck, Key::K, Key::S, false, false},
                      Case{Action::Jump, Key::J, Key::PadA, true, false},
                      Case{Action::Count, Key::Space, Key::PadY, true, false},
                      Case{Action::Count, Key::Space, Key::PadB, false, true},
                      Case{Action::Count, Key::Space, Key::PadRightTrigger, false, true}),
    [](const ::testing::TestParamInfo<Case>& info) {
        const Case& c = info.param;
        return std::string(c.remapped == Action::Count ? "Defaults" : fw::actionName(c.remapped)) +
               (c.remapped == Action::Count ? "" : "To" + std::string(fw::keyName(c.to))) + "Press" +
               std::string(fw::keyName(c.pressed));
    });

} // namespace
