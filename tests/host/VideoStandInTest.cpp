// The desktop's stand-in rewarded video, from the real template: a video asked for through the
// bus shows the panel and pauses the game; the countdown's end reports the video, once, to the
// entry point of the offer that asked (or, when the request names none, the open offer), and
// Escape or the skip button ends it unwatched, reporting nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiText.h"
#include "game/core/Tovi.h"
#include "game/host/DesktopVideoStandIn.h"
#include "game/host/HostComponents.h"
#include "game/uikit/UikitComponents.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

/// An offer that waits for the host's report of a watched video.
class Offer : public Tovi {
  public:
    // Holds one entry per call, so the tests can check both how often the offer was rewarded and
    // with which argument.
    std::vector<std::string> rewards;
    void describe(fw::FieldVisitor& f) override {
        Tovi::describe(f);
        // The reward rows name this method by string, so it must be exposed here under exactly the
        // name used in the table that the fixture sets.
        f.method("afterWatchedVideo", [this](std::string_view arg) { rewards.emplace_back(arg); });
    }
};
// The two classes add nothing of their own; they exist because a reward row picks its offer by
// class name, so each row needs a type it can tell from the other.
class CoinOffer : public Offer {};
class ContinueOffer : public Offer {};

/// Ticks after the stand-in and counts the back key's presses and releases it sees.
class BackWatcher : public fw::Component {
  public:
    int downs = 0, ups = 0;
    void frameTick() override {
        downs += input().backKeyDown();
        ups += input().backKeyUp();
    }
};

class VideoStandInTest : public ::testing::Test {
  protected:
    VideoStandInTest() : rt(FREEWHEEL_ASSETS) {
        rt.log().setEcho(false);
        rt.screen() = {1280, 720};
        fw::registerUiComponents(rt.classes());
        fw::installUi(rt);
        registerUikitComponents(rt.classes());
        registerHostComponents(rt.classes());
        rt.classes().add<CoinOffer>("CoinOffer");
        rt.classes().add<ContinueOffer>("ContinueOffer");
        // The pending input is moved out and the member cleared before the call, so one input
        // reaches exactly one frame. The explicit null matters because a moved-from std::function
        // is left in an unspecified state.
        rt.onInputRead = [this](fw::Runtime& r) {
            auto f = std::move(feed);
            feed = nullptr;
            if (f) f(r);
        };
        standIn = rt.instantiate(rt.loadTemplate("host/VideoStandIn")).getComponent<DesktopVideoStandIn>();
        // Row order is part of the tests: ContinueOffer comes first and wins when both offers are
        // open. The last field is the argument handed to the method, which is why a rewarded
        // CoinOffer records "500".
        standIn->rewards = {{"ContinueOffer", "", "afterWatchedVideo", ""},
                            {"CoinOffer", "", "afterWatchedVideo", "500"}};
    }

    // The component is created by its registered name, so the cast holds only when cls names a
    // class derived from Offer.
    Offer& offer(const std::string& cls, const std::string& name) {
        auto& panel = rt.createObject(name);
        return *static_cast<Offer*>(panel.addComponent(cls));
    }
    // Queues the input, if there is one, and runs a single frame of 1/60 s, during which the hook
    // set in the constructor consumes it.
    void frame(std::function<void(fw::Runtime&)> input = nullptr) {
        feed = std::move(input);
        rt.runFrame(1.0f / 60);
    }
    // Adding 0.5 rounds to the nearest frame, so a product that lands just below a whole number
    // does not lose one: 1.5 s is 90 frames and 1.6 s is 96.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i)
            frame();
    }
    // Relies on the lookup by path finding nothing while the panel is hidden.
    bool panelShown() const { return rt.find("VideoStandIn/VideoPanel") != nullptr; }
    std::string countdown() const { return standIn->countdown->text; }
    std::vector<std::string> logLines(const std::string& part) {
        std::vector<std::string> out;
        for (const auto& l : rt.log().lines())
            if (l.find(part) != std::string::npos) out.push_back(l);
        return out;
    }

    fw::Runtime rt;
    DesktopVideoStandIn* standIn = nullptr;
    std::function<void(fw::Runtime&)> feed;
};

TEST_F(VideoStandInTest, AVideoCountsDownWithTheGamePausedThenRewardsTheOpenOffer) {
    Offer& coins = offer("CoinOffer", "FreeCoins");
    EXPECT_FALSE(panelShown());

    // No frame runs between the request and the checks below, so the panel, the pause and the
    // first number must all be in place when raise() returns.
    ToviEvents::showVideo.raise();
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(standIn->showing());
    EXPECT_EQ(rt.time().timeScale(), 0) << "the game stands still behind the video";
    EXPECT_EQ(countdown(), "3");
    // The countdown moves although the time scale is 0, so it cannot be running on scaled time.
    // With 1.5 s of the three left it reads 2, not 1.
    seconds(1.5);
    EXPECT_EQ(countdown(), "2");
    EXPECT_THAT(coins.rewards, IsEmpty());
    // Makes 3.1 s in all, just past the end of the three-second countdown.
    seconds(1.6);
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(standIn->showing());
    EXPECT_EQ(rt.time().timeScale(), 1);
    EXPECT_THAT(coins.rewards, ElementsAre("500")) << "the entry point's argument";
    EXPECT_THAT(logLines("Host calls"), ElementsAre("Host calls FreeCoins.afterWatchedVideo(500)"));
    seconds(4);
    EXPECT_THAT(coins.rewards, ElementsAre("500")) << "once";
}

TEST_F(VideoStandInTest, EscapeOrTheSkipButtonEndsTheVideoUnwatchedAndPaysNothing) {
    struct Case {
        const char* what;
        std::function<void(fw::Runtime&)> skip;
    };
    const Case cases[] = {
        {"Escape", [](fw::Runtime& r) { r.input().pressKey(fw::Key::Escape); }},
        {"the button", [](fw::Runtime& r) { fw::pressUiElement(r, "SkipVideo"); }},
    };
    for (const Case& c : cases) {
        Offer& cont = offer("ContinueOffer", "ContinueMenu");
        auto* back = cont.gameObject().addComponent<BackWatcher>();
        ToviEvents::showVideo.raise();
        seconds(0.5);
        frame(c.skip);
        // Both releases are sent whichever way the video was skipped, so neither the key nor the
        // button stays held into the next case.
        frame([](fw::Runtime& r) {
            r.input().releaseKey(fw::Key::Escape);
            fw::releaseUiElement(r, "SkipVideo");
        });
        // Longer than a whole countdown: a video that was merely hidden would have reported its
        // reward by now.
        seconds(4);
        EXPECT_FALSE(panelShown()) << c.what;
        EXPECT_THAT(cont.rewards, IsEmpty()) << c.what;
        EXPECT_EQ(rt.time().timeScale(), 1) << c.what;
        EXPECT_EQ(back->downs + back->ups, 0) << c.what << ": the back key closed the video only";
        // The offer is removed before the next case makes another of the same class and name, so a
        // reward cannot go to a leftover.
        rt.destroy(cont.gameObject());
        frame();
    }
    // The log spans both cases, so these lines expect no call at all and one "skipped" line for
    // each way out.
    EXPECT_THAT(logLines("Host calls"), IsEmpty());
    EXPECT_THAT(logLines("skipped"), ::testing::SizeIs(2));
}

TEST_F(VideoStandInTest, AnOfferThatNamesItselfIsTheOneRewarded) {
    Offer& cont = offer("ContinueOffer", "ContinueMenu"); // the first row, open all along
    Offer& coins = offer("CoinOffer", "FreeCoins");
    // CoinOffer is the second row, so without the path in the request the open ContinueOffer would
    // be paid instead.
    ToviEvents::showVideo.raise(coins.gameObject().path());
    seconds(3.5);
    EXPECT_THAT(coins.rewards, ElementsAre("500"));
    EXPECT_THAT(cont.rewards, IsEmpty());

    // An asker that is gone, or that is no offer the host knows, is rewarded by no one.
    for (const std::string asker : {"Nowhere", "VideoStandIn"}) {
        // "Nowhere" matches no object, while "VideoStandIn" exists but carries no offer. Both
        // videos run to their end, and neither falls back to the two offers that are open.
        ToviEvents::showVideo.raise(asker);
        seconds(3.5);
    }
    EXPECT_THAT(coins.rewards, ElementsAre("500"));
    EXPECT_THAT(cont.rewards, IsEmpty());
    EXPECT_THAT(logLines("no offer was open to reward"), ::testing::SizeIs(2));
}

TEST_F(VideoStandInTest, TheFirstRowWhoseOfferRunsIsRewardedAndNoOfferMeansNoCall) {
    Offer& coins = offer("CoinOffer", "FreeCoins");
    Offer& cont = offer("ContinueOffer", "ContinueMenu");
    // The object still exists but does not run, so the first row is passed over and the second one
    // is chosen.
    cont.gameObject().setActive(false);
    ToviEvents::showVideo.raise();
    cont.gameObject().setActive(true); // opened during the video: the offer was chosen at the request
    ToviEvents::showVideo.raise();     // a second request while one shows is not a second video
    seconds(3.5);
    EXPECT_THAT(coins.rewards, ElementsAre("500"));
    EXPECT_THAT(cont.rewards, IsEmpty());

    // Both offers are open now. The coin offer was created first, yet the first row is paid, so
    // the table's order decides and not the order of creation.
    ToviEvents::showVideo.raise();
    seconds(3.5);
    EXPECT_THAT(cont.rewards, ElementsAre("")) << "the first row that applies";
    EXPECT_THAT(coins.rewards, ElementsAre("500"));

    coins.gameObject().setActive(false);
    cont.gameObject().setActive(false);
    ToviEvents::showVideo.raise();
    EXPECT_TRUE(panelShown()) << "the video shows all the same";
    seconds(3.5);
    EXPECT_THAT(rt.log().lines(), Contains(HasSubstr("no offer was open to reward")));
    // Three videos ran to their end but the last had no offer, which leaves two calls.
    EXPECT_THAT(logLines("Host calls"), ::testing::SizeIs(2));
}

TEST_F(VideoStandInTest, LeavingDuringAVideoUnpausesAndRewardsNothing) {
    Offer& coins = offer("CoinOffer", "FreeCoins");
    // A scale other than 1 tells restoring the earlier value apart from simply resetting it to 1.
    rt.time().setTimeScale(0.5f);
    ToviEvents::showVideo.raise();
    standIn->gameObject().setActive(false);
    EXPECT_EQ(rt.time().timeScale(), 0.5f) << "the time scale from before the video";
    seconds(4);
    EXPECT_THAT(coins.rewards, IsEmpty());
    ToviEvents::showVideo.raise();
    EXPECT_FALSE(panelShown()) << "an inactive stand-in does not listen";

    auto& other = rt.createObject("OtherStandIn");
    // The object is inactive while the component is added and its request name set, so the made-up
    // name is already in place when activation makes the component look for it on the bus.
    other.setActive(false);
    other.addComponent<DesktopVideoStandIn>()->request = "showVideoPlease";
    other.setActive(true);
    EXPECT_THAT(rt.log().lines(), Contains(HasSubstr("no bus request named \"showVideoPlease\"")));
}

} // namespace
