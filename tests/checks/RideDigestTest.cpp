// A pinned digest of a long scripted ride: any change that alters the simulation (physics, the
// track's random draws, the run statistics, what is stored) changes the digest and says so here.
//
// When a change is meant to alter the ride: run this test, check that the new behaviour is the one
// you want (on failure it leaves the canonical form, plain text, in the folder it names; run it on
// the commit before to get the old form to diff against), then paste the digest it prints into
// kPinnedDigest and say in the commit message why the ride changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

constexpr const char* kPinnedDigest = "9f936d145a5f6824";

/// Fixed precision so that a float printed as 1.2999999 or 1.3000001 by a refactor that only
/// reorders harmless arithmetic reads the same; anything that moves a body by a millimetre shows.
std::string rounded(double v, int decimals) {
    if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0; // no "-0.000"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string canonicalValue(const nlohmann::json& v) {
    if (v.is_number_float()) return rounded(v.get<double>(), 4);
    return v.dump();
}

/// The parts of the report that the simulation decides, one fact a line: the scene and frame
/// count, the run statistics, every preference and every active object's path, tag and position.
/// Not the log (its wording may change freely), the host calls' order nor any clock.
std::string canonicalForm(const nlohmann::json& report) {
    std::ostringstream out;
    out << "scene " << report.at("scene").get<std::string>() << "\n";
    out << "frames " << report.at("frames").get<long long>() << "\n";
    for (const auto& [key, value] : report.at("stats").items())
        out << "stat " << key << " " << canonicalValue(value) << "\n";
    for (const auto& [key, entry] : report.at("prefs").items())
        out << "pref " << key << " " << entry.at("type").get<std::string>() << " "
            << canonicalValue(entry.at("value")) << "\n";
    // Objects sorted, so that the order in which the scene keeps its objects may change.
    std::vector<std::string> objects;
    for (const auto& o : report.at("objects")) {
        const auto& p = o.at("position");
        objects.push_back("object " + o.at("path").get<std::string>() + " [" +
                          o.at("tag").get<std::string>() + "] " + rounded(p[0].get<double>(), 3) + " " +
                          rounded(p[1].get<double>(), 3) + " " + rounded(p[2].get<double>(), 3));
    }
    std::sort(objects.begin(), objects.end());
    for (const auto& line : objects)
        out << line << "\n";
    return out.str();
}

/// 64-bit FNV-1a: small, and the same on every machine and library version.
std::string digestOf(const std::string& text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

TEST(RideDigest, TenScriptedMinutesOfTheSeedOneRideAsPinned) {
    const fs::path dir = fs::temp_directory_path() / ("ride-digest-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path report = dir / "r.json";
    // A fixed local clock: the play timer stores the clock's reading every frame.
    const std::string cmd =
        std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + FREEWHEEL_BINARY +
        " --headless --assets " FREEWHEEL_ASSETS " --scene GamePlay --seed 1 --seconds 600"
        " --clock '2026-03-02 10:00:00' --input " FREEWHEEL_ASSETS "/scripts/ride600.txt" +
        " --report " + report.string() + " --prefs " + (dir / "prefs.db").string() + " >" +
        (dir / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the ride did not run: see " << dir / "out.txt";
    std::ifstream in(report);
    const nlohmann::json j = nlohmann::json::parse(in);
    const std::string canonical = canonicalForm(j);
    const std::string digest = digestOf(canonical);

    if (digest != kPinnedDigest) {
        // Kept for the diff against the old form; the folder is left behind only on failure.
        std::ofstream(dir / "canonical.txt") << canonical;
        FAIL() << "the ride's digest changed: " << digest << " (pinned " << kPinnedDigest << ")\n"
               << "canonical form: " << (dir / "canonical.txt").string() << "\n"
               << "If the change is meant to alter the simulation, set kPinnedDigest to \"" << digest
               << "\".";
    }
    fs::remove_all(dir);
}

} // namespace
