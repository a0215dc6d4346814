// The publisher's prompts: which wording a ride opens with, how long the prompts stay up, the
// riding prompt's cycle, and the coin grant.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiText.h"
#include "game/core/PrefKeys.h"
#include "game/host/HostComponents.h"
#include "game/host/Sorvo.h"
#include "game/uikit/ToviButton.h"

namespace {

class SorvoTest : public ::testing::Test {
  protected:
    SorvoTest() {
        rt.log().setEcho(false);
        fw::registerUiComponents(rt.classes());
        registerHostComponents(rt.classes());
        auto& o = rt.createObject("Sorvo");
        // The object stays inactive until both texts are in place, so the component does not come
        // alive without them.
        o.setActive(false);
        sorvo = o.addComponent<Sorvo>();
        sorvo->guliText = text("guliText", o);
        sorvo->guliText2 = text("guliText2", o);
        o.setActive(true);
    }
    // Makes a text on a hidden child object. A prompt is up when its own object is active, which
    // is what promptUp() and ridingPromptUp() read.
    fw::UiText* text(const std::string& name, fw::GameObject& parent) {
        auto& t = rt.createObject(name, &parent.transform());
        t.setActive(false);
        return t.addComponent<fw::UiText>();
    }
    bool promptUp() const { return sorvo->guliText->gameObject().activeSelf(); }
    bool ridingPromptUp() const { return sorvo->guliText2->gameObject().activeSelf(); }
    const std::string& wording() const { return sorvo->guliText->text; }
    /// Frames of the given length until `seconds` of game time have passed.
    void run(double seconds, float frame = 1.0f / 60) {
        // The small allowance absorbs rounding in the summed frame times, which could otherwise
        // cost one frame too many. A run may still overshoot by up to a frame, so the tests check
        // a little before and after a limit and not right on it.
        const double end = rt.time().time() + seconds - 1e-9;
        while (rt.time().time() < end)
            rt.runFrame(frame);
    }

    fw::Runtime rt;
    Sorvo* sorvo = nullptr;
};

TEST_F(SorvoTest, ARideRightAfterACrashOpensWithTheReplayWordingAndAfterAnyButtonWithTheStartOne) {
    sorvo->kaishi();
    EXPECT_TRUE(promptUp());
    EXPECT_EQ(wording(), "展示你车技的时候到了，发扬出你的冒险精神！") << "a fresh store";

    // The crash leaves its mark in the store under Game111, and kaishi() picks the wording by it.
    // The mark stays until a button is released.
    sorvo->chongwan();
    EXPECT_EQ(rt.prefs().getString(PrefKeys::Game111), "chongwan");
    EXPECT_FALSE(promptUp()) << "nothing over the crash screens, and nothing left after the revive";
    run(3.5);
    sorvo->kaishi();
    EXPECT_EQ(wording(), "千万不要灰心，继续加油！") << "no button pressed since the crash";

    auto& b = rt.createObject("AnyButton");
    b.addComponent<ToviButton>();
    // The name raised belongs to no button in the scene, so the mark has to be cleared whatever
    // the name is.
    ToviButtonEvents::buttonUp.raise(std::string("SomethingElse"));
    sorvo->kaishi();
    EXPECT_EQ(wording(), "展示你车技的时候到了，发扬出你的冒险精神！");
}

TEST_F(SorvoTest, TheStartOrReplayPromptStaysUpThreeSeconds) {
    sorvo->kaishi();
    // Looks at 2.95 and at 3.05 seconds, three frames to either side of the limit.
    run(2.95);
    EXPECT_TRUE(promptUp());
    EXPECT_TRUE(sorvo->isbool);
    run(0.1);
    EXPECT_FALSE(promptUp());
    EXPECT_FALSE(sorvo->isbool);
    // The timer goes back to 0, so the next prompt gets its full three seconds.
    EXPECT_EQ(sorvo->time, 0.0f);
}

TEST_F(SorvoTest, ChongxinChangesTheWordingWithoutShowingIt) {
    // Sets the replay wording but starts no timer, so it shows only once something else brings the
    // prompt up.
    sorvo->chongxin();
    EXPECT_EQ(wording(), "千万不要灰心，继续加油！");
    EXPECT_FALSE(promptUp());
    EXPECT_FALSE(sorvo->isbool);
}

TEST_F(SorvoTest, TheRidingPromptComesAtFifteenSecondsAndGoesAtEighteenEveryCycle) {
    sorvo->panduan();
    // The checks fall at 14.95, 15.05, 17.95 and 18.05 seconds of a cycle. The second round shows
    // that the cycle starts over by itself, without another panduan().
    for (int cycle = 0; cycle < 2; ++cycle) {
        run(14.95);
        EXPECT_FALSE(ridingPromptUp()) << cycle;
        run(0.1);
        EXPECT_TRUE(ridingPromptUp()) << cycle;
        run(2.9);
        EXPECT_TRUE(ridingPromptUp()) << cycle;
        run(0.1);
        EXPECT_FALSE(ridingPromptUp()) << cycle;
        EXPECT_LT(sorvo->time2, 0.1f) << "the cycle restarts from 0";
    }
}

TEST_F(SorvoTest, TheRidingCyclePausesWhileTheStartPromptIsUp) {
    sorvo->isbool2 = true; // as the rider controller sets it
    run(10);
    sorvo->kaishi();
    run(3.05);
    // Of the 13.05 seconds gone by, only the first 10 count, as the start prompt was up for the
    // next three. Five more bring the cycle to about 15.05, just inside the riding prompt's time.
    EXPECT_NEAR(sorvo->time2, 10.0f, 0.05f);
    run(5.0);
    EXPECT_TRUE(ridingPromptUp());
}

TEST_F(SorvoTest, AFrameThatJumpsOverTheWindowSkipsThatCyclesPrompt) {
    sorvo->panduan();
    // Frames of a quarter second: 15.0 is not past 15 and 15.25 is past 15.1.
    for (int i = 0; i < 73; ++i) { // to 18.25
        rt.runFrame(0.25f);
        EXPECT_FALSE(ridingPromptUp()) << sorvo->time2;
    }
    EXPECT_EQ(sorvo->time2, 0.0f) << "the cycle ended at 18.25";
}

TEST_F(SorvoTest, TheCrashHidesBothPromptsAndRestartsTheRidingCycle) {
    sorvo->panduan();
    // 16 seconds lie between the prompt's coming at 15 and its going at 18.
    run(16);
    ASSERT_TRUE(ridingPromptUp());
    sorvo->chongwan();
    EXPECT_FALSE(ridingPromptUp());
    EXPECT_EQ(sorvo->time2, 0.0f);
    EXPECT_FALSE(promptUp());

    sorvo->kaishi();
    ASSERT_TRUE(promptUp());
    sorvo->chongwan(); // a crash within the start prompt's three seconds
    EXPECT_FALSE(promptUp());
    EXPECT_FALSE(sorvo->isbool);
}

TEST_F(SorvoTest, AddCoinSVAddsFiveHundredToTheWallet) {
    sorvo->AddCoinSV();
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::TotalCurrency), 500);
    // A balance below zero is added to as it stands: -20 and 500 make 480. This grant goes by
    // method name, the way the host reaches it, and the first one by a direct call.
    rt.prefs().setInt(PrefKeys::TotalCurrency, -20);
    EXPECT_TRUE(sorvo->gameObject().sendMessage("AddCoinSV"));
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::TotalCurrency), 480);
}

TEST_F(SorvoTest, TheInstanceIsTheLatestCreatedAndEmptyOnceItIsGone) {
    EXPECT_EQ(Sorvo::_instance.get(), sorvo);
    auto* second = rt.createObject("Second").addComponent<Sorvo>();
    EXPECT_EQ(Sorvo::_instance.get(), second);
    rt.destroy(second->gameObject());
    rt.runFrame(1.0f / 60);
    // The first Sorvo is still alive, yet the instance does not fall back to it once the latest
    // one has gone.
    EXPECT_FALSE(Sorvo::_instance);
}

TEST_F(SorvoTest, WithoutTextsThePromptsDoNothing) {
    auto* bare = rt.createObject("Bare").addComponent<Sorvo>();
    bare->kaishi();
    bare->chongwan();
    bare->zhongtu();
    bare->chongxin();
    // Longer than the three seconds of a prompt, so the timer that kaishi() started has to run out
    // even with no text to hide.
    run(4);
    EXPECT_FALSE(bare->isbool);
}

TEST(PublisherPromptsTemplate, HoldsTheTwoPromptsHidden) {
    // Uses a runtime of its own and not the fixture, since the template must bring its own Sorvo
    // and texts. The component classes are registered before the template is loaded, as it is
    // built from them.
    fw::Runtime rt;
    rt.log().setEcho(false);
    fw::registerUiComponents(rt.classes());
    fw::installUi(rt);
    registerHostComponents(rt.classes());
    auto& o = rt.instantiate(rt.loadTemplate("host/PublisherPrompts"));
    EXPECT_EQ(o.name(), "Sorvo") << "the host calls it by this name";
    auto* s = o.getComponent<Sorvo>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->guliText);
    ASSERT_TRUE(s->guliText2);
    EXPECT_FALSE(s->guliText->gameObject().activeSelf());
    EXPECT_FALSE(s->guliText2->gameObject().activeSelf());
    EXPECT_FALSE(s->guliText2->text.empty());
    s->kaishi();
    rt.runFrame(1.0f / 60);
    // activeInHierarchy also needs the parents to be active, so it shows that nothing above the
    // text keeps it hidden, which activeSelf would not tell.
    EXPECT_TRUE(s->guliText->gameObject().activeInHierarchy());
}

} // namespace
