// The developer keys through the program: a player's run ignores P, Q, R and the backquote
// console; the same presses with --dev do what they are for.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "support/GameRun.h"

namespace {

using testsupport::GameRun;

struct DevKey {
    const char* what;
    const char* scene;
    const char* script;
    double seconds;
    // Whether the report shows the key's effect.
    std::function<bool(const nlohmann::json&)> acted;
};

void PrintTo(const DevKey& k, std::ostream* os) {
    *os << k.what;
}

class DeveloperKeysRun : public ::testing::TestWithParam<DevKey> {};

TEST_P(DeveloperKeysRun, ActOnlyWithDev) {
    const DevKey& k = GetParam();
    for (const bool dev : {false, true}) {
        GameRun run;
        run.setInt("TotalCurrency", 40);
        run.setInt("BestDistance", 7);
        run.setInt("AlreadyShownCount", 4); // the ride starts on a key
        const nlohmann::json r = run.report(k.scene, k.script, k.seconds, dev ? "--dev" : "");
        ASSERT_TRUE(r.is_object()) << k.what;
        EXPECT_EQ(k.acted(r), dev) << k.what << (dev ? " with --dev" : " without --dev");
        if (!dev) {
            EXPECT_EQ(GameRun::pref(r, "TotalCurrency"), 40) << k.what;
            EXPECT_EQ(GameRun::pref(r, "BestDistance"), 7) << k.what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DeveloperKeysRun,
    ::testing::Values(
        DevKey{"P grants coins", "MainMenu", "1.0 key P\n", 1.5,
               [](const nlohmann::json& r) { return GameRun::pref(r, "TotalCurrency") == 100040; }},
        DevKey{"Q wipes the store", "MainMenu", "1.0 key Q\n", 1.5,
               [](const nlohmann::json& r) { return GameRun::pref(r, "BestDistance").is_null(); }},
        DevKey{"backquote opens the console", "MainMenu", "1.0 key Backquote\n", 1.5,
               [](const nlohmann::json& r) { return GameRun::shows(r, "DeveloperConsole/Prompt"); }},
        // Riding for three seconds, then R: a reload starts the ride again from nothing.
        DevKey{"R reloads the ride", "GamePlay", "0.5 key Space\n3.5 key R\n", 3.7,
               [](const nlohmann::json& r) { return r["stats"]["distance"].get<double>() < 0.5; }}),
    [](const auto& info) { return std::string(info.param.scene) + "_" + std::to_string(info.index); });

} // namespace
