// The wallet: every operation goes through the stored key, the label follows only the wallet's
// own refreshes, the instance reached through Static, and the two developer keys (developer
// mode only).
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Runtime.h"
#include "game/core/PrefKeys.h"
#include "game/hud/TotalCurrency.h"

namespace {

// gtest builds a new fixture for each test, so each one starts with its own runtime and empty key
// queues.
class Wallet : public ::testing::Test {
  protected:
    Wallet() {
        rt.log().setEcho(false);
        // Queued keys go in from within runFrame through this hook, so a test fills the queues
        // first and then runs a frame. Both queues are emptied afterwards: a press is fed once,
        // and the key then stays held over later frames until a release is queued.
        rt.onInputRead = [this](fw::Runtime& r) {
            for (fw::Key k : press)
                r.input().pressKey(k);
            for (fw::Key k : release)
                r.input().releaseKey(k);
            press.clear();
            release.clear();
        };
    }

    /// A wallet with its label, ready after one frame.
    TotalCurrency& wallet(const char* name = "Wallet") {
        auto& o = rt.createObject(name);
        auto* w = o.addComponent<TotalCurrency>();
        // The label has to be attached before the frame below, because tests read its text as soon
        // as this helper returns.
        w->TotalCurrencytext = rt.createObject("Label", &o.transform()).addComponent<fw::UiText>();
        rt.runFrame(1.0f / 60);
        return *w;
    }
    std::string label(TotalCurrency& w) { return w.TotalCurrencytext->text; }
    // With 0 as the default, a deleted key reads the same as a stored 0. Tests that need keys to
    // be gone look at entries() instead.
    int stored() { return rt.prefs().getInt(PrefKeys::TotalCurrency, 0); }

    fw::Runtime rt;
    std::vector<fw::Key> press, release;
};

TEST_F(Wallet, AnEmptyStoreShowsZero) {
    TotalCurrency& w = wallet();
    EXPECT_EQ(label(w), "0");
    EXPECT_EQ(w.getCurrencyCount(), 0);
    EXPECT_EQ(w.totalCurrency, 0);
}

TEST_F(Wallet, OperationsWriteTheKeyAndRefreshTheLabelAtOnce) {
    rt.prefs().setInt(PrefKeys::TotalCurrency, 1000);
    TotalCurrency& w = wallet();
    EXPECT_EQ(label(w), "1000");

    // The steps build on each other, so their order matters: 1000 + 250 = 1250, - 50 = 1200, + 500
    // for AddCoinSV = 1700, - 1900 = -200, - 100 = -300. The balance is not held at zero, and a
    // negative amount to add is accepted.
    const struct {
        const char* what;
        std::function<void()> op;
        int expected;
    } steps[] = {
        {"AddCurrency(250)", [&] { w.AddCurrency(250); }, 1250},
        {"SubtractCurrency(50)", [&] { w.SubtractCurrency(50); }, 1200},
        {"AddCoinSV()", [&] { w.AddCoinSV(); }, 1700},
        {"SubtractCurrency(1900), below zero", [&] { w.SubtractCurrency(1900); }, -200},
        {"AddCurrency(-100)", [&] { w.AddCurrency(-100); }, -300},
    };
    for (const auto& s : steps) {
        s.op();
        EXPECT_EQ(stored(), s.expected) << s.what;
        EXPECT_EQ(label(w), std::to_string(s.expected)) << s.what;
        EXPECT_EQ(w.totalCurrency, s.expected) << s.what;
        EXPECT_EQ(w.getCurrencyCount(), s.expected) << s.what;
    }
}

TEST_F(Wallet, OthersWritingTheKeyShowOnTheNextFrame) {
    rt.prefs().setInt(PrefKeys::TotalCurrency, 200);
    TotalCurrency& w = wallet();
    rt.prefs().setInt(PrefKeys::TotalCurrency, 900); // the result card pays in directly
    EXPECT_EQ(label(w), "200");
    EXPECT_EQ(w.getCurrencyCount(), 900) << "the count is read from the store";
    rt.runFrame(1.0f / 60);
    EXPECT_EQ(label(w), "900") << "the live figure";
    rt.prefs().setInt(PrefKeys::TotalCurrency, 1234567);
    rt.runFrame(1.0f / 60);
    EXPECT_EQ(label(w), "1234567");
    // The subtraction starts from the stored 1234567 and leaves 900; the label changes without a
    // further frame.
    w.SubtractCurrency(1233667);
    EXPECT_EQ(stored(), 900);
    EXPECT_EQ(label(w), "900");

    rt.prefs().setInt(PrefKeys::TotalCurrency, 42);
    // The helper runs a frame for the whole runtime, which is why the older wallet's label moves
    // to 42 as well.
    TotalCurrency& fresh = wallet("Wallet2");
    EXPECT_EQ(label(fresh), "42");
    EXPECT_EQ(label(w), "42") << "both follow the store";
}

TEST_F(Wallet, GettingReadySetsStaticAndNormalSpeed) {
    EXPECT_FALSE(TotalCurrency::Static);
    // Time is stopped before the wallet exists, so the 1.0 checked below can only come from the
    // wallet getting ready.
    rt.time().setTimeScale(0);
    TotalCurrency& first = wallet();
    EXPECT_EQ(TotalCurrency::Static.get(), &first);
    EXPECT_EQ(rt.time().timeScale(), 1.0f);

    TotalCurrency& second = wallet("Wallet2");
    EXPECT_EQ(TotalCurrency::Static.get(), &second);
    // A frame is run after destroy before Static is checked; the handle then tests false instead
    // of pointing at the dead wallet or falling back to the first.
    rt.destroy(second.gameObject());
    rt.runFrame(1.0f / 60);
    EXPECT_FALSE(TotalCurrency::Static) << "a destroyed wallet is not reachable";
}

TEST_F(Wallet, WithoutDeveloperModeKeysPAndQChangeNothing) {
    TotalCurrency& w = wallet();
    rt.prefs().setInt(PrefKeys::TotalCurrency, 40);
    rt.prefs().setInt(PrefKeys::BestDistance, 7);
    for (fw::Key k : {fw::Key::P, fw::Key::Q}) {
        // Press and release get a frame each, so P is up again before Q is tried.
        press = {k};
        rt.runFrame(1.0f / 60);
        release = {k};
        rt.runFrame(1.0f / 60);
    }
    EXPECT_EQ(stored(), 40);
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::BestDistance, 0), 7);
    EXPECT_EQ(label(w), "40");
}

TEST_F(Wallet, KeyPGrantsOnceAPressAndKeyQClearsTheWholeStore) {
    rt.setDeveloperMode(true);
    TotalCurrency& w = wallet();
    press = {fw::Key::P};
    for (int i = 0; i < 10; ++i)
        rt.runFrame(1.0f / 60); // held: counts once
    EXPECT_EQ(stored(), 100000);
    EXPECT_EQ(label(w), "100000");
    release = {fw::Key::P};
    rt.runFrame(1.0f / 60);
    // A second grant needs a new press after the release: 100000 + 100000 = 200000.
    press = {fw::Key::P};
    rt.runFrame(1.0f / 60);
    EXPECT_EQ(stored(), 200000);

    rt.prefs().setString(PrefKeys::PlayerName, "骑手");
    rt.prefs().setInt(PrefKeys::BestDistance, 7);
    press = {fw::Key::Q};
    // One frame both empties the store, name and best distance included, and brings the label to
    // 0.
    rt.runFrame(1.0f / 60);
    EXPECT_TRUE(rt.prefs().entries().empty());
    EXPECT_EQ(label(w), "0");
}

TEST_F(Wallet, ClearCurrencyDeletesEveryKey) {
    TotalCurrency& w = wallet();
    rt.prefs().setInt(PrefKeys::TotalCurrency, 5);
    // A key unrelated to money is stored too, to show that the deletion is not limited to the
    // wallet's own.
    rt.prefs().setFloat(PrefKeys::X, 3.73f);
    w.ClearCurrency();
    EXPECT_TRUE(rt.prefs().entries().empty());
}

TEST_F(Wallet, HostCallsByNameTakeWholeNumbersOnly) {
    TotalCurrency& w = wallet();
    EXPECT_TRUE(w.callMethod("AddCurrency", "250"));
    EXPECT_TRUE(w.callMethod("SubtractCurrency", "50"));
    EXPECT_TRUE(w.callMethod("AddCoinSV"));
    EXPECT_EQ(stored(), 700);
    // The whole argument must be a whole number: "12x" and "1.5" are refused despite their leading
    // digits, and 99999999999 does not fit a 32-bit int. callMethod still returns true, so its
    // result does not tell whether the argument was accepted; the balance stays at 250 - 50 + 500
    // = 700.
    for (const char* bad : {"", "abc", "12x", "1.5", "99999999999"}) {
        EXPECT_TRUE(w.callMethod("AddCurrency", bad));
        EXPECT_EQ(stored(), 700) << bad;
    }
    EXPECT_TRUE(rt.log().contains("'abc' is not a whole number"));
}

} // namespace
