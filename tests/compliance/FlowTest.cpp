// The whole flow through the program, headless, with the services program running: scripted
// typing into the form, the scenes reached, the minor's tip, board and records.
#include <array>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Services.h"

using namespace compliancetest;

namespace {

constexpr const char* kAssets = FREEWHEEL_ASSETS;

class Flow : public ::testing::Test {
  protected:
    void SetUp() override { services.emplace(dir.path / "services.db"); }

    int run(const std::string& args, std::string& output) {
        const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") +
                                FREEWHEEL_BINARY + " " + args + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        std::array<char, 4096> buf{};
        while (std::size_t n = fread(buf.data(), 1, buf.size(), p))
            output.append(buf.data(), n);
        const int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void prefs(const std::string& key, const std::string& type, const std::string& value) {
        std::string out;
        ASSERT_EQ(
            run("prefs set " + key + " " + type + " " + value + " --prefs " + (dir.path / "p.db").string(),
                out),
            0)
            << out;
    }
    /// A headless run from the verification scene; returns the report and keeps the raw text.
    nlohmann::json play(const std::string& script, double seconds, const std::string& clock) {
        std::ofstream(dir.path / "input.txt") << script;
        std::string out;
        const int code =
            run("--headless --assets " + std::string(kAssets) + " --prefs " + (dir.path / "p.db").string() +
                    " --services " + services->url() + " --seconds " + std::to_string(seconds) +
                    " --clock \"" + clock + "\" --input " + (dir.path / "input.txt").string() + " --report " +
                    (dir.path / "r.json").string(),
                out);
        EXPECT_EQ(code, 0) << out;
        std::ifstream in(dir.path / "r.json");
        rawReport.assign(std::istreambuf_iterator<char>(in), {});
        return nlohmann::json::parse(rawReport);
    }
    std::string record(const std::string& id) {
        httplib::Client c("127.0.0.1", services->port());
        auto r = c.Post("/verified/output.php", R"({"game_id":"freewheel-dev","id_card":")" + id + "\"}",
                        "application/x-www-form-urlencoded");
        return r ? r->body : "";
    }
    static std::string typing(const std::string& name, const std::string& id) {
        return "3.5 text NameField " + name + "\n3.8 text IdField " + id + "\n4.2 button Confirm\n";
    }

    TempDir dir;
    std::optional<ServicesProcess> services;
    std::string rawReport;
};

} // namespace

TEST_F(Flow, ANewAdultTypesTheFormInChineseAndReachesHome) {
    auto r = play(typing("张 三", kAdultId), 9, "2026-03-03 10:00:00");
    EXPECT_EQ(r["scene"], "MainMenu");
    EXPECT_EQ(r["prefs"]["UnderAge"]["value"], 1);
    EXPECT_EQ(r["prefs"]["PlayerName"]["value"], "(hidden)");
    EXPECT_EQ(rawReport.find(kAdultId), std::string::npos) << "the number stays out of the report";
    EXPECT_EQ(rawReport.find("张 三"), std::string::npos) << "and so does the name";
    EXPECT_EQ(rawReport.find("d83b0e7a61c4f9250ab7e3c1d06f8b42"), std::string::npos);
}

TEST_F(Flow, ANewMinorSeesTheRemainingTimeThenPlaysWhileTheRecordGrows) {
    auto tip = play(typing("李四", kMinorId), 6.5, "2026-03-03 10:00:00");
    EXPECT_EQ(tip["texts"].value("VerificationCanvas/TimeTip/TipLabel", ""), "剩余时间：90分钟");
    EXPECT_EQ(tip["scene"], "Verification");

    std::filesystem::remove(dir.path / "p.db");
    auto r = play(typing("李四", kMinorId), 140, "2026-03-03 10:00:00");
    EXPECT_EQ(r["scene"], "MainMenu");
    // Counting starts with the home scene, about 10 s in; reports at 60 and 120 s of play, and
    // the last one as the program ends: the record holds all that was played.
    auto reply = nlohmann::json::parse(record(kMinorId), nullptr, false);
    ASSERT_TRUE(reply.is_object()) << record(kMinorId);
    const std::string data = reply["PlayerData"];
    EXPECT_EQ(data.substr(0, 9), "2026/3/3,");
    const double played = r["prefs"]["PlayTime"]["value"].get<double>();
    EXPECT_GT(played, 120);
    EXPECT_NEAR(std::stod(data.substr(9)), played, 0.05);
}

TEST_F(Flow, AtHalfPastTenAtNightAMinorMeetsTheCurfewBoard) {
    auto r = play(typing("李四", kMinorId), 12, "2026-03-03 22:30:00");
    EXPECT_EQ(r["scene"], "Verification");
    EXPECT_EQ(r["timeScale"], 0);
    EXPECT_EQ(r["texts"].value("TimerManager/CurfewBoard/Title", ""), "当前为禁止游戏时段");
    EXPECT_TRUE(r["hostCalls"].size() > 0);
    for (const auto& c : r["hostCalls"])
        EXPECT_EQ(c["method"], "xuanze") << "the board, not the host, stops a minor here";
}

TEST_F(Flow, AReturningAdultGoesHomeSixSecondsAfterTheStartWithoutTheForm) {
    prefs("UnderAge", "int", "1");
    auto before = play("", 5.95, "2026-03-03 10:00:00");
    EXPECT_EQ(before["scene"], "Verification");
    EXPECT_EQ(before["texts"].count("VerificationCanvas/Form/FormTitle"), 0u);
    auto after = play("", 6.05, "2026-03-03 10:00:00");
    EXPECT_EQ(after["scene"], "MainMenu");
}
