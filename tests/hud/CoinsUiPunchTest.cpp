// The coin-streak popup of the ride's template: the texts and the fade of a streak, what counts
// a coin, the longest streak, its place under the pause menu, and a headless ride in which coins
// are taken in a row.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "HudFixture.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "game/core/GameState.h"
#include "game/core/PrefKeys.h"
#include "game/core/ToviEvents.h"
#include "game/hud/CoinsUiPunch.h"
#include "game/hud/HudComponents.h"
#include "game/uikit/UikitComponents.h"

using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

class CoinsUiPunchTest : public ::testing::Test {
  protected:
    CoinsUiPunchTest() : rt(FREEWHEEL_ASSETS) {
        rt.log().setEcho(false);
        fw::registerUiComponents(rt.classes());
        fw::installUi(rt);
        registerUikitComponents(rt.classes());
        registerHudComponents(rt.classes());
        // The template's root only wraps the popup; the text and the streak component both sit on
        // its CoinsPunch child.
        popup = rt.instantiate(rt.loadTemplate("hud/CoinsUiPunch")).findChild("CoinsPunch");
        punch = popup->getComponent<CoinsUiPunch>();
        // One frame runs before any test raises a coin.
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.runFrame(1.0f / 60);
    }
    /// A coin as the rider's trigger reports it.
    static void coin() { ToviEvents::ToviActionCall.raise(std::string("EmitCoinParticle")); }
    std::string text() const { return popup->getComponent<fw::UiText>()->text; }
    float alpha() const { return popup->getComponent<fw::UiText>()->displayAlpha(); }
    float scale() const { return popup->transform().localScale().x; }

    // The runtime owns the popup and its component, so the two pointers below are valid only as
    // long as the objects live in it.
    fw::Runtime rt;
    fw::GameObject* popup = nullptr;
    CoinsUiPunch* punch = nullptr;
};

TEST_F(CoinsUiPunchTest, TwoCoinsInARowShowPlusOneThenPlusTwoAndEndTheStreakHalfASecondLater) {
    // An idle popup holds a single space, not an empty string, and goes back to it when a streak
    // ends.
    EXPECT_EQ(text(), " ");
    coin();
    EXPECT_EQ(text(), "+1");
    EXPECT_EQ(alpha(), 1);
    // Only 0.05 s after the coin, so the scale is still on its way down to 1.
    frames(3);
    EXPECT_GT(scale(), 1.2f) << "punched from 1.8 times its size";
    frames(15); // 0.3 s
    coin();
    EXPECT_EQ(text(), "+2");
    frames(6); // 0.4 s after the first coin its fade still comes
    // Frame 27 after the first coin, 0.45 s. The second coin is just 9 frames old, so the falling
    // alpha comes from the first coin's fade, which the second did not cancel.
    frames(3);
    EXPECT_LT(alpha(), 1);
    EXPECT_EQ(text(), "+2");
    // Frame 36 after the first coin is past its half second, yet the streak is still open: the
    // second coin has moved the end back.
    frames(9); // 0.6 s after the first coin, 0.3 s after the second
    EXPECT_EQ(alpha(), 0);
    EXPECT_EQ(text(), "+2") << "the streak goes on";
    EXPECT_EQ(GameState::of(rt).TopStreak, 0);
    // 6 + 3 + 9 + 13 = 31 frames after the second coin, just over the 30 that make half a second.
    frames(13); // 0.5 s after the second
    EXPECT_EQ(text(), " ");
    EXPECT_EQ(GameState::of(rt).TopStreak, 2);
    EXPECT_EQ(scale(), 1);
    EXPECT_THAT(rt.log().lines(), Contains("Coin streak ended at +2; longest +2"));

    coin();
    EXPECT_EQ(text(), "+1") << "a new streak";
    EXPECT_EQ(alpha(), 1);
    // 40 frames, about 0.67 s, let the new streak of one end; it must not overwrite the stored 2.
    frames(40);
    EXPECT_EQ(GameState::of(rt).TopStreak, 2) << "the longest is kept";
}

TEST_F(CoinsUiPunchTest, ToviTweenCallCountsACoinOnlyWhenItsNameContainsAtomPunch) {
    struct Case {
        ToviSender sender;
        std::string shown;
    };
    // The rows build on each other, as one popup takes them in turn: the first two count, and the
    // rest leave "+2" standing. The match is case-sensitive and needs the whole word somewhere in
    // the name; an empty sender or a number counts nothing. One frame per row keeps all six well
    // inside the half second after the last coin.
    const Case cases[] = {
        {std::string("atomPunch"), "+1"},
        {std::string("coin atomPunch 2"), "+2"},
        {std::string("atompunch"), "+2"},
        {std::string("atom"), "+2"},
        {ToviSender{}, "+2"},
        {ToviSender{5}, "+2"},
    };
    for (const Case& c : cases) {
        ToviEvents::ToviTweenCall.raise(c.sender);
        EXPECT_EQ(text(), c.shown) << senderText(c.sender);
        frames(1);
    }
    popup->setActive(false);
    ToviEvents::ToviTweenCall.raise(std::string("atomPunch"));
    // A full second, twice what a streak's end needs. A count of 3 would mean the call was heard,
    // and a reset count that the timer survived.
    frames(60);
    EXPECT_EQ(punch->count, 2) << "deactivated: deaf, and its streak's end was cancelled";
}

TEST(CoinStreakUnderThePause, TheStreakIsDrawnUnderThePauseMenusDimming) {
    // The popup is listed after the menu, so its place beneath the dimming does not come from
    // being listed first.
    hudtest::AssetDir assets{
        {{"GamePlay", R"({"objects": [{"template": "hud/Ingame_UI"}, {"template": "hud/CoinsUiPunch"}]})"}}};
    hudtest::HudRuntime h{assets.path()};
    h.rt.prefs().setInt(PrefKeys::AlreadyShownCount, 4);
    h.rt.scenes().switchNow("GamePlay");
    h.frames(1);
    ToviEvents::ToviActionCall.raise(std::string("EmitCoinParticle"));
    h.press("Pause");
    ASSERT_EQ(h.text("CoinsUiPunch/CoinsPunch"), "+1");
    ASSERT_TRUE(h.shown("Ingame_UI/ResumeMenu/PauseDim"));

    const auto& drawn = h.rt.system<fw::UiSystem>()->layout(h.rt); // back to front
    auto at = [&](const std::string& name) {
        for (std::size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i].object->name() == name) return static_cast<int>(i);
        return -1;
    };
    // A missing popup gives -1, which would pass the comparison below, so its presence is checked
    // first. A missing PauseDim also gives -1 and makes that comparison fail.
    ASSERT_GE(at("CoinsPunch"), 0);
    EXPECT_LT(at("CoinsPunch"), at("PauseDim"));
}

/// The ride of the program, headless: its report, or null when there is none.
nlohmann::json ride(const std::string& seconds) {
    // The process id keeps test processes running at the same time out of each other's
    // directories.
    const auto dir = std::filesystem::temp_directory_path() / ("coin-streak-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The offscreen and dummy drivers let the program run without a display or sound device. The
    // fixed seed and input script make the ride repeatable, and the preferences go to a file of
    // their own so that stored values do not affect it.
    const std::string cmd =
        std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + FREEWHEEL_BINARY +
        " --headless --assets " FREEWHEEL_ASSETS " --scene GamePlay --seed 1 --seconds " + seconds +
        " --input " FREEWHEEL_ASSETS "/scripts/ride90.txt --report " + (dir / "r.json").string() +
        " --prefs " + (dir / "p.db").string() + " >/dev/null 2>&1";
    // system() returns a wait status, not an exit code, hence the macros below. The parse is told
    // not to throw, so broken JSON gives a discarded value that fails the caller's is_object()
    // check just as null does.
    const int status = std::system(cmd.c_str());
    std::ifstream in(dir / "r.json");
    nlohmann::json report = WIFEXITED(status) && WEXITSTATUS(status) == 0 && in
                                ? nlohmann::json::parse(in, nullptr, false)
                                : nlohmann::json();
    std::filesystem::remove_all(dir);
    return report;
}

TEST(CoinStreakRide, CoinsTakenInARowShowTheirStreakTexts) {
    const nlohmann::json report = ride("30");
    ASSERT_TRUE(report.is_object());
    EXPECT_TRUE(report["texts"].contains("CoinsUiPunch/CoinsPunch")) << "the popup is on screen";
    int longest = 0, streaks = 0;
    // The first number is the streak that just ended, the second the longest so far. The loop
    // works out the longest itself and compares it at each line: streaks of 2, 3 and 1 must report
    // 2, 3 and 3.
    const std::regex line(R"(Coin streak ended at \+(\d+); longest \+(\d+))");
    for (const auto& l : report["log"]) {
        std::smatch m;
        const std::string s = l.get<std::string>();
        if (!std::regex_match(s, m, line)) continue;
        ++streaks;
        longest = std::max(longest, std::stoi(m[1]));
        EXPECT_EQ(std::stoi(m[2]), longest) << s;
    }
    EXPECT_GE(streaks, 2);
    EXPECT_GE(longest, 3) << "coins come in rows along the track";
    // A streak is made of collected coins, so the ride's total can never be smaller than its
    // longest streak.
    EXPECT_GE(report["stats"]["coinCount"].get<int>(), longest);
}

} // namespace
