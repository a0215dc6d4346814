// The play-time notices never cover a button or the wallet: the minor's two lines and the guest's
// one, in the ride (HUD, pause menu, the crash card with its buttons) and at home (main menu, rider
// selection), at any window size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/compliance/TimerManager.h"
#include "game/core/ToviEvents.h"
#include "game/uikit/KeepClear.h"
#include "support/WholeGame.h"

namespace {

class NoticePlacement : public testsupport::WholeGame {
  protected:
    void SetUp() override {
        rt.prefs().setInt("UnderAge", 1);
        rt.instantiate(rt.loadTemplate("compliance/TimerManager"));
        frames(1);
        ASSERT_NE(TimerManager::Instance, nullptr);
        TimerManager::Instance->IsUnderAge(); // switches the notices on
        frames(1);
        ASSERT_TRUE(shown("TimerManager/tishiText"));
        rt.instantiate(rt.loadTemplate("compliance/jishiqi"));
        frames(1);
        rt.find("jishiqi")->sendMessage("tishi1"); // the guest's line
        frames(1);
        ASSERT_TRUE(shown("jishiqi/tishi"));
    }
    /// What the notice covers that it must not: buttons and the wallet, by name.
    std::vector<std::string> covered() {
        std::vector<std::string> out;
        auto* ui = rt.system<fw::UiSystem>();
        const auto& elements = ui->layout(rt);
        for (const char* line : {"TimerManager/tishiText", "TimerManager/tishiText2", "jishiqi/tishi"}) {
            const fw::ScreenRect notice = rt.find(line)->getComponent<fw::UiRect>()->screenRect();
            for (const fw::UiElement& e : elements) {
                const std::string& name = e.object->name();
                // A full-screen backdrop that closes a pop-up is no button to keep clear of.
                const bool backdrop =
                    e.rect.width * e.rect.height > 0.5f * float(rt.screen().width * rt.screen().height);
                const bool button =
                    e.catchesTouches && !backdrop && fw::UiSystem::handlerTarget(e.object) == e.object;
                if (e.groupAlpha > 0.01f && (button || name == "Wallet" || name == "TotalCoin") &&
                    KeepClear::overlap(notice, e.rect) > 0)
                    out.push_back(std::string(line) + " over " + name);
            }
        }
        return out;
    }
    void atEverySize(const std::string& where) {
        for (const auto& [w, h] :
             {std::pair{1280, 720}, {800, 480}, {1920, 1080}, {1024, 768}, {2400, 1080}, {640, 480}}) {
            rt.screen().width = w;
            rt.screen().height = h;
            frames(2);
            EXPECT_EQ(covered(), std::vector<std::string>{}) << where << " at " << w << "x" << h;
        }
    }
};

TEST_F(NoticePlacement, CoversNoButtonInTheRideOrAtHome) {
    enter("GamePlay");
    key(fw::Key::Space);
    frames(30);
    atEverySize("the HUD");
    press("Pause");
    atEverySize("the pause menu");
    press("Resume");
    ToviEvents::OnGameEnd.raise();
    frames(2);
    rt.find("Ingame_UI")->sendMessage("skipCrashScreens"); // the offer goes
    frames(1);
    rt.find("Ingame_UI")->sendMessage("skipCrashScreens"); // the card's buttons come
    frames(2);
    ASSERT_TRUE(shown("Ingame_UI/GameEndMenu/Card/buttonGroup/RideOn"));
    atEverySize("the card");

    enter("MainMenu");
    frames(10);
    atEverySize("the main menu");
    press("Play");
    frames(60);
    atEverySize("the rider selection");
}

TEST_F(NoticePlacement, StaysWhereTheDesignPutsItWhenThatIsFree) {
    enter("Verification");
    frames(2);
    EXPECT_EQ(rt.find("TimerManager")->getComponent<KeepClear>()->spot(), 0);
}

} // namespace
