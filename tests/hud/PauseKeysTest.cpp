// What pauses the ride: the pause action's keys and a pad's Start, and the keyboard's back key as
// the phone's did, but not a pad's B (it ducks in the ride) and not a back key remapped away.
#include <gtest/gtest.h>

#include <string>

#include "HudFixture.h"
#include "engine/input/ActionMap.h"
#include "engine/prefs/Preferences.h"
#include "game/core/PrefKeys.h"

namespace {

struct Case {
    fw::Key pressed;
    bool pauses;
    fw::Key backRemappedTo = fw::Key::Count; // Count: the back key stays Escape
};

class PauseKeys : public ::testing::TestWithParam<Case> {
  protected:
    hudtest::AssetDir assets{{{"MainMenu", hudtest::kMainMenuScene}, {"GamePlay", hudtest::kGamePlayScene}}};
    hudtest::HudRuntime h{assets.path()};
    fw::Runtime& rt = h.rt;

    void press(fw::Key k) {
        rt.onInputRead = [k](fw::Runtime& r) { r.input().pressKey(k); };
        h.frames(1);
        rt.onInputRead = [k](fw::Runtime& r) { r.input().releaseKey(k); };
        h.frames(1);
        rt.onInputRead = nullptr;
    }
    bool paused() const { return h.shown("Ingame_UI/ResumeMenu"); }
};

TEST_P(PauseKeys, PauseAndResumeOnTheRightKeysOnly) {
    const Case& c = GetParam();
    if (c.backRemappedTo != fw::Key::Count) {
        ASSERT_FALSE(rt.input().actions().bind(fw::Action::Back, c.backRemappedTo));
        rt.input().actions().save(rt.prefs());
    }
    rt.prefs().setInt(PrefKeys::AlreadyShownCount, 4);
    rt.scenes().switchNow("GamePlay");
    h.frames(1);
    ASSERT_FALSE(paused());
    press(c.pressed);
    EXPECT_EQ(paused(), c.pauses);
    EXPECT_EQ(rt.time().timeScale(), c.pauses ? 0.0f : 1.0f);
    if (!c.pauses) return;
    press(c.pressed);
    EXPECT_FALSE(paused()) << "the same key resumes";
    EXPECT_EQ(rt.time().timeScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Keys, PauseKeys,
                         ::testing::Values(Case{fw::Key::Pause, true}, Case{fw::Key::PadStart, true},
                                           Case{fw::Key::Escape, true}, Case{fw::Key::PadB, false},
                                           Case{fw::Key::Backspace, true, fw::Key::Backspace},
                                           Case{fw::Key::Escape, false, fw::Key::Backspace}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(fw::keyName(info.param.pressed)) +
                                    (info.param.backRemappedTo == fw::Key::Count ? "" : "WithBackRemapped");
                         });

} // namespace
