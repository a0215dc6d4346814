// The background music handler: the first track, the 20-second rule and stopping all tracks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/audio/BgMusicHandler.h"

using ::testing::ElementsAre;

namespace {

// Follows the background music handler through the loop events it raises, without playing any
// audio. The listener writes each play and stop request into one ordered list, and the fixture
// connects it to the static events before a test and disconnects it afterwards. Tests move the
// runtime's clock, call the handler's static functions or let a component start, and then read the
// list. A change of track shows up as six entries: five stops, then one play.
struct Heard {
    std::vector<std::string> calls;
    void Play(const ToviSender& s, const ToviEventArgs&) {
        calls.push_back("play " + std::string(senderText(s)));
    }
    void Stop(const ToviSender& s, const ToviEventArgs&) {
        calls.push_back("stop " + std::string(senderText(s)));
    }
};

class BgMusicHandlerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt.log().setEcho(false);
        ToviEvents::PlayLoopSound.add<&Heard::Play>(&heard);
        ToviEvents::StopLoopSound.add<&Heard::Stop>(&heard);
    }
    void TearDown() override {
        // The events are static and heard belongs to the fixture, so a handler left connected
        // would point at a destroyed listener in the next test.
        ToviEvents::PlayLoopSound.remove<&Heard::Play>(&heard);
        ToviEvents::StopLoopSound.remove<&Heard::Stop>(&heard);
    }
    static bool isTrack(const std::string& call, const char* verb) {
        const std::string prefix = std::string(verb) + " BG_Music";
        // The length check allows exactly one character after the prefix: "play BG_Music3" passes,
        // while "play BG_Music10" and a bare "play BG_Music" fail.
        return call.size() == prefix.size() + 1 && call.starts_with(prefix) && call.back() >= '1' &&
               call.back() <= '5';
    }

    fw::Runtime rt;
    Heard heard;
};

TEST_F(BgMusicHandlerTest, TrackNamesHaveNoPaddingOrSeparator) {
    std::vector<std::string> names;
    for (int k = 1; k <= 5; ++k)
        names.push_back(BgMusicHandler::TrackName(k));
    EXPECT_THAT(names, ElementsAre("BG_Music1", "BG_Music2", "BG_Music3", "BG_Music4", "BG_Music5"));
}

TEST_F(BgMusicHandlerTest, BeforeItsFirstFrameItStartsOneOfTheFiveTracks) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        heard.calls.clear();
        auto& o = rt.createObject("Music");
        o.addComponent<BgMusicHandler>();
        // Adding the component raises nothing by itself; the request comes during the first frame.
        EXPECT_TRUE(heard.calls.empty()) << "not before its first frame";
        rt.runFrame(1.0f / 60);
        ASSERT_EQ(heard.calls.size(), 1u);
        EXPECT_TRUE(isTrack(heard.calls[0], "play")) << heard.calls[0];
        seen.insert(heard.calls[0]);
        // Destroying the object leaves one handler per pass, which the count of exactly one
        // request relies on.
        rt.destroy(o);
    }
    // With even odds, 200 starts miss a given track with a chance of 0.8^200, so fewer than five
    // names means that one is out of reach.
    EXPECT_EQ(seen.size(), 5u) << "every track can come up";
}

TEST_F(BgMusicHandlerTest, PlayOneBgChangesTheTrackAtMostOnceEveryTwentySeconds) {
    // The clock is moved past 20 seconds first, so that the opening call is not held back by the
    // rule under test.
    rt.runFor(21);
    BgMusicHandler::PlayOneBg(rt);
    ASSERT_EQ(heard.calls.size(), 6u);
    EXPECT_THAT(std::vector<std::string>(heard.calls.begin(), heard.calls.begin() + 5),
                ElementsAre("stop BG_Music1", "stop BG_Music2", "stop BG_Music3", "stop BG_Music4",
                            "stop BG_Music5"));
    EXPECT_TRUE(isTrack(heard.calls[5], "play"));

    heard.calls.clear();
    rt.runFor(5);
    BgMusicHandler::PlayOneBg(rt);
    EXPECT_TRUE(heard.calls.empty()) << "5 seconds later";
    // 5 + 15.5 seconds makes 20.5 since the accepted change. The refused call in between must not
    // restart the wait, or only 15.5 seconds would count and this call would be refused too.
    rt.runFor(15.5);
    BgMusicHandler::PlayOneBg(rt);
    EXPECT_EQ(heard.calls.size(), 6u) << "20.5 seconds after the last change";
}

TEST_F(BgMusicHandlerTest, AfterStopAllBGTheNextPlayOneBgStartsATrackAtOnce) {
    rt.runFor(21);
    BgMusicHandler::PlayOneBg(rt);
    heard.calls.clear();
    BgMusicHandler::StopAllBG(rt);
    EXPECT_THAT(heard.calls, ElementsAre("stop BG_Music1", "stop BG_Music2", "stop BG_Music3",
                                         "stop BG_Music4", "stop BG_Music5"));
    EXPECT_TRUE(GameState::of(rt).noBg);
    heard.calls.clear();
    // One second is far below the 20 second limit, so the change that follows is possible only
    // because StopAllBG lifted the wait.
    rt.runFor(1);
    BgMusicHandler::PlayOneBg(rt);
    ASSERT_EQ(heard.calls.size(), 6u);
    EXPECT_TRUE(isTrack(heard.calls[5], "play"));
    // StopAllBG sets this flag and a successful PlayOneBg clears it.
    EXPECT_FALSE(GameState::of(rt).noBg);
}

TEST_F(BgMusicHandlerTest, EntryPointsAreCallableByName) {
    auto& o = rt.createObject("Music");
    o.addComponent<BgMusicHandler>();
    // This takes the component past its first frame, whose own play request is cleared below, and
    // past the 20 second limit.
    rt.runFor(21);
    heard.calls.clear();
    EXPECT_TRUE(o.sendMessage("StopAllBG"));
    EXPECT_EQ(heard.calls.size(), 5u);
    EXPECT_TRUE(o.sendMessage("PlayOneBg"));
    // The count goes on from the five stops above: PlayOneBg adds five more stops and one play, 5
    // + 6 = 11.
    EXPECT_EQ(heard.calls.size(), 11u);
}

} // namespace
