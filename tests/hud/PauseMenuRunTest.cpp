// The pause menu through the program: it opens with "继续游戏" selected, so that Enter (a pad's A)
// resumes at once, and a pad's B goes back to the ride as Escape does; what the pause stops
// stands under its dim (a coin's sparkle caught by the pause is dimmed with the rest of the ride).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/Image.h"
#include "support/GameRun.h"

namespace {

using testsupport::GameRun;

TEST(PauseMenuRun, EnterResumesAtOnceAndEveryBackKeyGoesBackToTheRide) {
    struct Case {
        const char* what;
        const char* keys; // after the pause at 3 s
        bool paused;
    };
    const Case cases[] = {
        {"nothing", "", true},
        {"Enter", "3.5 key Enter\n", false},
        {"a pad's A", "3.5 key Enter\n3.5 key PadA\n", false},
        {"a pad's B", "3.5 key PadB\n", false},
        {"Escape", "3.5 key Escape\n", false},
        {"down to Restart, Enter", "3.5 key Down\n3.7 key Enter\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun run;
        run.setInt("AlreadyShownCount", 4);
        const nlohmann::json r =
            run.report("GamePlay", std::string("0.5 key Space\n3 key Escape\n") + c.keys, 4);
        ASSERT_TRUE(r.is_object());
        EXPECT_EQ(GameRun::shows(r, "Ingame_UI/ResumeMenu"), c.paused);
        EXPECT_EQ(r["timeScale"], c.paused ? 0 : 1);
        // Restart reloads the ride: it starts again from the start.
        EXPECT_EQ(r["stats"]["distance"].get<double>() < 0.5, std::string(c.what).starts_with("down"))
            << r["stats"];
    }
}

TEST(PauseMenuRun, ASparkleCaughtByThePauseStandsUnderTheDim) {
    GameRun run;
    std::ifstream in(FREEWHEEL_ASSETS "/scripts/ride90.txt");
    // With seed 1 the rider takes a coin just before 9 s: its sparkle is up when the ride pauses.
    const std::string script = std::string(std::istreambuf_iterator<char>(in), {}) + "9.0 key Escape\n";
    const std::string shot = run.path("paused.png").string();
    const nlohmann::json r = run.report("GamePlay", script, 10, "--screenshot " + shot);
    ASSERT_TRUE(r.is_object());
    ASSERT_TRUE(GameRun::shows(r, "Ingame_UI/ResumeMenu"));
    ASSERT_TRUE(GameRun::shows(r, "CoinEffect/Sparkle/Glow")) << "the sparkle is up under the pause";
    const fw::Image img = fw::readPng(shot);
    if (img.empty()) GTEST_SKIP() << "no picture in this environment";
    // Nothing round the coin count (the top left corner) shines as the undimmed glow does.
    int bright = 0;
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 130; ++x) {
            const fw::Color c = img.at(x, y);
            bright += c.r > 0.8f && c.g > 0.8f;
        }
    EXPECT_EQ(bright, 0);
}

} // namespace
