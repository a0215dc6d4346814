// The whole game with a keyboard alone and with a pad alone (SDL's virtual gamepad), through the
// program: from the first scene through verification, home, a ride, a pause and Restart, a
// crash, the result card's PlayAgain, another crash and the card's MainMenu, and out through the
// exit question. No pointer touches anything: every button is walked to and pressed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Hands.h"
#include "compliance/Services.h"
#include "engine/program/Program.h"
#include "game/GameSetup.h"

namespace {

using playthrough::Device;
using playthrough::Hands;
using playthrough::Step;
using K = Step::Kind;

class KeysAndPad : public ::testing::Test {
  protected:
    struct Run {
        int exitCode = -1;
        nlohmann::json report;
    };
    /// The program from its first scene, by day unless the clock says otherwise.
    Run play(Hands& hands, double seconds, const std::string& clock = "2027-01-04 10:00:00") {
        const std::string report = (dir.path / "report.json").string();
        std::vector<std::string> args = {"freewheel", "--headless", "--assets",   FREEWHEEL_ASSETS,
                                         "--seed",    "1",          "--seconds",  std::to_string(seconds),
                                         "--report",  report,       "--prefs",    prefs(),
                                         "--clock",   clock,        "--services", services.url()};
        fw::GameHooks hooks = gameHooks();
        hooks.afterStart = [&](fw::Runtime& rt) { hands.attach(rt); };
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        Run r;
        r.exitCode = fw::runProgram(static_cast<int>(argv.size()), argv.data(), hooks);
        std::ifstream in(report);
        if (in) r.report = nlohmann::json::parse(in, nullptr, false);
        return r;
    }
    std::string prefs() const { return (dir.path / "prefs.db").string(); }
    void setPref(const std::string& key, const std::string& type, const std::string& value) {
        std::vector<std::string> args = {"freewheel", "prefs", "set", key, type, value, "--prefs", prefs()};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        ASSERT_EQ(fw::runProgram(static_cast<int>(argv.size()), argv.data(), gameHooks()), 0);
    }
    static void expectWholeWay(const Hands& hands, const Run& r, double seconds) {
        EXPECT_EQ(hands.stuck, "");
        EXPECT_EQ(hands.stepsDone(), hands.plan().size());
        EXPECT_EQ(hands.scenesSeen, (std::vector<std::string>{"Verification", "MainMenu", "GamePlay",
                                                              "GamePlay", "GamePlay", "MainMenu"}));
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.report["scene"], "MainMenu");
        EXPECT_LT(r.report["unscaledTime"].get<double>(), seconds - 1)
            << "the exit question's Yes ended the run";
    }

    compliancetest::TempDir dir;
    compliancetest::ServicesProcess services{dir.path / "services.db"};
};

// The ride from home and back: the same for both devices but for how the exit question is asked.
std::vector<Step> homeRideAndBack() {
    return {{K::Scene, "MainMenu"},
            {K::Press, "Play"},
            {K::Press, "Select"},
            {K::Press, "Level1"},
            {K::Press, "TouchMode"},
            {K::Scene, "GamePlay"},
            {K::Ride},
            {K::Pause},
            {K::Press, "Restart"},
            {K::Scene, "GamePlay"},
            {K::Ride},
            {K::Press, "SkipVideo"},
            {K::Press, "PlayAgain"},
            {K::Scene, "GamePlay"},
            {K::Ride},
            {K::Press, "SkipVideo"},
            {K::Press, "MainMenu"},
            {K::Scene, "MainMenu"}};
}

TEST_F(KeysAndPad, AKeyboardAloneVerifiesRidesAndLeaves) {
    std::vector<Step> plan = {{K::Select, "NameField"},
                              {K::Type, "张三"},
                              {K::Select, "IdField"},
                              {K::Type, "110101199001019992"},
                              {K::Confirm}};
    for (Step& s : homeRideAndBack())
        plan.push_back(std::move(s));
    plan.push_back({K::Press, "Exit"});
    plan.push_back({K::Press, "Yes"});
    Hands hands(Device::Keyboard, plan);
    const Run r = play(hands, 240);
    expectWholeWay(hands, r, 240);
    EXPECT_EQ(r.report["prefs"]["UnderAge"]["value"], 1) << "verified as an adult";
}

TEST_F(KeysAndPad, APadAloneRidesAndLeaves) {
    setPref("UnderAge", "int", "1"); // a returning adult: a pad types no name
    std::vector<Step> plan = homeRideAndBack();
    plan.push_back({K::Back}); // B on the main menu asks the exit question
    plan.push_back({K::Press, "Yes"});
    Hands hands(Device::Pad, plan);
    const Run r = play(hands, 240);
    expectWholeWay(hands, r, 240);
}

// The play-time boards answer the keys too: a minor verified at night meets the curfew board, and
// Tab and Enter press its one button, which ends the game.
TEST_F(KeysAndPad, TheCurfewBoardsButtonIsReachedAndPressedWithKeys) {
    Hands hands(Device::Keyboard, {{K::Select, "NameField"},
                                   {K::Type, "李四"},
                                   {K::Select, "IdField"},
                                   {K::Type, "110101201506019998"},
                                   {K::Confirm},
                                   {K::Press, "ExitButton"}});
    const Run r = play(hands, 60, "2027-01-04 22:30:00");
    EXPECT_EQ(hands.stuck, "");
    EXPECT_EQ(hands.stepsDone(), hands.plan().size());
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.report["texts"].value("TimerManager/CurfewBoard/Title", ""), "当前为禁止游戏时段");
    EXPECT_LT(r.report["unscaledTime"].get<double>(), 59) << "the board's button ended the game";
}

} // namespace
