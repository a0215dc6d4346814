// What the pause stops stands under its dim: a coin's sparkle caught by the pause is dimmed with
// the rest of the ride, not drawn over the pause menu.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/Image.h"
#include "support/GameRun.h"

namespace {

using testsupport::GameRun;

TEST(PauseDimRun, ASparkleCaughtByThePauseStandsUnderTheDim) {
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
