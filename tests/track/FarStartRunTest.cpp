// A ride that starts far along the track (a position saved in an earlier ride, or a developer's
// reload): the background layers stand around the rider as the track does.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "support/GameRun.h"

namespace {

using testsupport::GameRun;

struct FarStart {
    const char* what;
    const char* script;
    double seconds;
    const char* extra;
};

void PrintTo(const FarStart& c, std::ostream* os) {
    *os << c.what;
}

class FarStartRun : public ::testing::TestWithParam<FarStart> {};

TEST_P(FarStartRun, TheBackgroundLayersStandAroundTheRider) {
    const FarStart& c = GetParam();
    GameRun run;
    run.setFloat("x", 3000);
    run.setInt("AlreadyShownCount", 4);
    const nlohmann::json r = run.report("GamePlay", c.script, c.seconds, c.extra);
    ASSERT_TRUE(r.is_object()) << c.what;

    double rider = 0;
    for (const auto& o : r["objects"])
        if (o["tag"] == "Player") rider = o["position"][0].get<double>();
    ASSERT_GT(rider, 2990) << c.what;
    for (const std::string layer : {"GroundLayer/GroundSlab", "HillLayer/Hills", "MountainLayer/Mountains"}) {
        double lo = 1e9, hi = -1e9;
        for (const auto& o : r["objects"])
            if (o["path"].get<std::string>().starts_with("TrackSystem/" + layer) &&
                o["path"].get<std::string>().find('/', 12 + layer.size()) == std::string::npos) {
                lo = std::min(lo, o["position"][0].get<double>());
                hi = std::max(hi, o["position"][0].get<double>());
            }
        // The pieces stand 200 apart: one behind the rider, two ahead, as at the start of a ride.
        EXPECT_LT(lo, rider) << c.what << ": " << layer;
        EXPECT_GT(hi, rider + 200) << c.what << ": " << layer;
        EXPECT_LT(hi - lo, 500) << c.what << ": " << layer;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, FarStartRun,
    ::testing::Values(FarStart{"a stored position", "0.5 key Space\n", 2.0, ""},
                      FarStart{"a reload by R", "0.5 key Space\n2.0 key R\n2.5 key Space\n", 3.5, "--dev"}),
    [](const auto& info) { return std::string(info.index == 0 ? "Stored" : "Reload"); });

} // namespace
