// The host bridge: calls by name, the vibrator handle, the desktop host's answers, and the host
// calling the game's entry points.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Device.h"
#include "engine/app/Host.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/core/PrefKeys.h"
#include "game/host/CallAndroidUtil.h"
#include "game/host/DesktopHost.h"
#include "game/host/HostComponents.h"
#include "game/host/Sorvo.h"
#include "game/host/Sorvosu.h"
#include "game/host/Vibration.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

/// Stands in for the wallet: its AddCoinSV adds 500 and says so.
class Wallet : public fw::Component {
  public:
    // Counts its calls and leaves the stored balance alone, so a change of TotalCurrency in these
    // tests shows that the grant took another way.
    int grants = 0;
    void describe(fw::FieldVisitor& f) override {
        f.method("AddCoinSV", [this](std::string_view) { ++grants; });
    }
};

/// Writes what it was called with.
class Echo : public fw::Component {
  public:
    std::vector<std::string> got;
    void describe(fw::FieldVisitor& f) override {
        // The argument arrives as a view, so it is copied into a string that can be read after the
        // call.
        f.method("Say", [this](std::string_view arg) { got.emplace_back(arg); });
    }
};

// Gives the method names alone, in the order of the calls, for tests where the arguments do not
// matter or are checked apart.
std::vector<std::string> methods(const fw::RecordingHost& h) {
    std::vector<std::string> out;
    for (const auto& c : h.calls())
        out.push_back(c.method);
    return out;
}

class HostTest : public ::testing::Test {
  protected:
    HostTest() {
        rt.log().setEcho(false);
        registerHostComponents(rt.classes());
        // Registered under the real wallet's class name, since the host looks the wallet up by
        // that name.
        rt.classes().add<Wallet>("TotalCurrency");
        auto h = makeDesktopHost(rt);
        // Taken before the runtime becomes the owner. The pointer is good only while this host
        // stays set.
        host = static_cast<DesktopHost*>(h.get());
        rt.setHost(std::move(h));
        // The vibrator handles are static and outlive a single test, so those of an earlier test's
        // host are dropped here.
        Vibration::forgetHost();
    }
    // The destructor's body runs before the members go, so the handles are let go while the
    // runtime and its host still exist.
    ~HostTest() override { Vibration::forgetHost(); }

    fw::Runtime rt;
    DesktopHost* host = nullptr;
};

TEST_F(HostTest, CallsGoToTheHostByNameWithTheirArgumentsInOrder) {
    auto& bridge = CallAndroidUtil::GetInstance();
    EXPECT_EQ(&bridge, &CallAndroidUtil::GetInstance());
    bridge.CallAndroid(rt, "chaping", {});
    bridge.CallAndroid(rt, "xuanze", {"a", "b"});
    EXPECT_EQ(bridge.CallAndroidString(rt, "getSystemService", {"vibrator"}), "vibrator");
    // The desktop host answers this method with empty text, which reads as false.
    EXPECT_FALSE(bridge.CallAndroidBool(rt, "PanDuanBoolInt1", {}));
    // An ASSERT, as the lines below index into the list. The calls that return a value are
    // recorded as well, which makes four.
    ASSERT_EQ(host->calls().size(), 4u);
    EXPECT_EQ(host->calls()[0], (fw::HostCall{"chaping", {}}));
    EXPECT_TRUE(host->calls()[0].args.empty()) << "an empty list, not a missing one";
    EXPECT_EQ(host->calls()[1], (fw::HostCall{"xuanze", {"a", "b"}}));

    // The new object is made while the old one is still in place, so their addresses differ.
    // GetInstance no longer gives the object behind `bridge`, so from here on only its address is
    // compared.
    CallAndroidUtil::SetInstance(std::make_unique<CallAndroidUtil>());
    EXPECT_NE(&CallAndroidUtil::GetInstance(), &bridge);
}

TEST_F(HostTest, SorvosuAsksForAnInterstitial) {
    auto& o = rt.createObject("Ads");
    o.addComponent<Sorvosu>();
    EXPECT_TRUE(o.sendMessage("chaping"));
    EXPECT_THAT(methods(*host), ElementsAre("chaping"));
}

TEST_F(HostTest, TheVibratorIsFetchedOnceAndKept) {
    Vibration::Vibrate(rt, 5);
    Vibration::Vibrate(rt, 40);
    Vibration::Cancel(rt);
    // Three uses but a single getSystemService: the handle from the first is used again by the
    // second and by Cancel.
    EXPECT_THAT(methods(*host), ElementsAre("getSystemService", "vibrate", "vibrate", "cancel"));
    EXPECT_THAT(host->calls()[0].args, ElementsAre("vibrator"));
    EXPECT_THAT(host->calls()[1].args, ElementsAre("5"));
    EXPECT_THAT(host->calls()[2].args, ElementsAre("40"));
    EXPECT_EQ(Vibration::vibrator, "vibrator");
    EXPECT_EQ(Vibration::currentActivity, host);
}

TEST_F(HostTest, AHostWithoutAVibratorFailsOnUseAndIsAskedAgainNextTime) {
    // Setting a new host ends the desktop one, so the fixture's `host` must not be used in the
    // rest of this test.
    rt.setHost(std::make_unique<fw::RecordingHost>());
    EXPECT_EQ(Vibration::currentActivity, nullptr) << "the desktop host let go of its handles";
    auto& plain = static_cast<fw::RecordingHost&>(rt.host());
    EXPECT_THROW(Vibration::Vibrate(rt, 5), std::runtime_error);
    EXPECT_THROW(Vibration::Cancel(rt), std::runtime_error);
    // Both failed calls asked for the service, so a failure is not remembered, and neither got as
    // far as vibrate or cancel.
    EXPECT_THAT(methods(plain), ElementsAre("getSystemService", "getSystemService"));
}

TEST_F(HostTest, TheDesktopHostAnswersOnlyTheVibratorService) {
    EXPECT_EQ(host->call("getSystemService", {"vibrator"}), "vibrator");
    EXPECT_EQ(host->call("getSystemService", {"location"}), "");
    EXPECT_EQ(host->call("getSystemService", {}), "");
    for (const char* m :
         {"chaping", "JniSound", "JniSoundjian", "xuanze", "PanDuanBoolInt1", "PanDuanBoolInt2"})
        EXPECT_EQ(host->call(m, {}), "") << m;
    // Three service requests and six other methods make nine: a call is recorded even when its
    // answer is empty.
    EXPECT_EQ(host->calls().size(), 9u);
    EXPECT_FALSE(rt.quitRequested());
}

TEST_F(HostTest, EachQuitCallLogsWhyAndEndsPlay) {
    struct Case {
        const char* method;
        bool quits;
        const char* reason;
    };
    // The last three rows check that the name has to match exactly: quitGame11 begins with
    // quitGame1, and quitGame is the stem of them all, yet neither may end play.
    const Case cases[] = {
        {"quitGame1", true, "a minor's time for the day is used up"},
        {"quitGame2", true, "a minor's holiday time is used up"},
        {"quitGame3", true, "guest play is locked"},
        {"quitGame4", true, "the guest trial hour is used up"},
        {"quitGame5", true, "no play at night"},
        {"quitGame6", false, ""},
        {"quitGame", false, ""},
        {"quitGame11", false, ""},
    };
    for (const Case& c : cases) {
        // A runtime for each case, because a quit request or a log line left by one row would
        // spoil the next. The host is declared after the runtime it refers to, so it is destroyed
        // first.
        fw::Runtime r;
        r.log().setEcho(false);
        auto h = makeDesktopHost(r);
        h->call(c.method, {});
        EXPECT_EQ(r.device().quitRequested(), c.quits) << c.method;
        if (c.quits) {
            EXPECT_TRUE(r.log().contains(std::string("Host: ") + c.method + ": play ends, " + c.reason));
        } else
            EXPECT_TRUE(r.log().lines().empty()) << c.method;
    }
}

TEST_F(HostTest, TheVideoRewardGoesThroughTheWalletElseThroughTheHooks) {
    auto& hooks = rt.createObject("Hooks");
    hooks.addComponent<Sorvo>();
    // With no wallet in the scene the grant falls to Sorvo, which writes the 500 straight to the
    // store.
    host->call("JniCoin", {});
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::TotalCurrency), 500) << "no wallet in the scene: Sorvo's grant";

    auto* wallet = rt.createObject("TotalCoins").addComponent<Wallet>();
    host->call("JniCoin", {});
    // With both present only the wallet is called. The balance staying at 500 shows that Sorvo was
    // not called as well.
    EXPECT_EQ(wallet->grants, 1);
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::TotalCurrency), 500) << "not granted twice";
    EXPECT_TRUE(
        rt.log().contains("Host: JniCoin: the reward goes through TotalCurrency.AddCoinSV on TotalCoins"));

    // Inactive objects do not count as entry points, so with both switched off the reward has
    // nowhere to go and only the log tells of it.
    wallet->gameObject().setActive(false);
    hooks.setActive(false);
    host->call("JniCoin", {});
    EXPECT_TRUE(rt.log().contains("no coin entry point in this scene"));
}

TEST_F(HostTest, TheHostCallsEntryPointsOnTheNamedActiveObject) {
    auto& o = rt.createObject("Speaker");
    auto* echo = o.addComponent<Echo>();
    callGameEntryPoint(rt, "Speaker", "Say", "你好 world");
    callGameEntryPoint(rt, "Speaker", "Say", "");
    // An empty argument still reaches the method, as an empty string; the call is not dropped.
    EXPECT_THAT(echo->got, ElementsAre("你好 world", ""));
    EXPECT_TRUE(rt.log().contains("Host calls Speaker.Say(你好 world)"));

    // The return value carries the reason in words, and it differs between an unknown method and
    // an object that is missing or inactive.
    EXPECT_THAT(callGameEntryPoint(rt, "Speaker", "Shout", ""), HasSubstr("nothing on Speaker has Shout"));
    o.setActive(false);
    EXPECT_THAT(callGameEntryPoint(rt, "Speaker", "Say", "x"), HasSubstr("no active object named Speaker"));
    // Still the two from the start: the failed calls delivered nothing.
    EXPECT_EQ(echo->got.size(), 2u);
}

} // namespace
