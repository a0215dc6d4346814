// Every screen of the game laid out at the window sizes players have: 800x480, 720p, 1080p, a
// wide 2400x1080 and a portrait 720x1280. On each, every button and every text stays on screen,
// no two buttons overlap, and no text runs into another text or into a button it is not part of.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Host.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/Preferences.h"
#include "engine/program/Platform.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "game/GameSetup.h"
#include "game/compliance/TimerManager.h"
#include "game/core/PrefKeys.h"
#include "game/host/HostComponents.h"

namespace {

// Loads the game's real scenes at several window sizes and checks the boxes of their buttons and
// texts against the window and against each other. A table of screens says which objects to hide
// and show; for each screen and size a new game is set up, brought to that screen and run until
// its panels rest. The boxes are then gathered from the object tree, with a button measured by its
// rectangle and a text by the space its wrapped lines take. A box must stay in the window and may
// overlap another only where a button and its own text meet.
struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{800, 480}, {1280, 720}, {1920, 1080}, {2400, 1080}, {720, 1280}};

/// One screen: a scene, the objects to show (paths, in order) and those to hide first. A pop-up
/// covers the menu under it, so only what `check` names (all that is shown, when empty) is looked at.
struct Screen {
    const char* name;
    const char* scene;
    std::vector<std::string> show;
    std::vector<std::string> hide;
    std::vector<std::string> check = {};
    // Ninety frames are 1.5 s at the fixed step of 1/60.
    int frames = 90; // to let the panels come to rest (the loading screen would load the ride)
    std::vector<std::string> centred = {}; // each centred across the screen
};

const std::string kMenu = "MenuCanvas/";
const std::string kRide = "Ingame_UI/";
const std::vector<std::string> kRidePanels = {kRide + "HUD",          kRide + "Wallet",
                                              kRide + "TutorialMenu", kRide + "ResumeMenu",
                                              kRide + "GameEndMenu",  kRide + "WatchVideoMenu"};

// Takes the list by value, so the caller's list keeps its entries. Used to hide the ride panels
// other than the one on show.
std::vector<std::string> except(std::vector<std::string> all, const std::string& keep) {
    std::erase(all, keep);
    return all;
}

// Builds the table. The two helpers add a screen each, and the lines after a call adjust the entry
// just added through s.back().
std::vector<Screen> screens() {
    std::vector<Screen> s;
    auto home = [&](const char* name, std::vector<std::string> show, std::string popUp = "") {
        for (auto& p : show)
            p = kMenu + p;
        if (!popUp.empty()) show.push_back(kMenu + popUp);
        // The main panel and the coin display are hidden for each menu screen, even where they are
        // also listed to be shown: hiding comes first, so the show list wins.
        s.push_back({name, "MainMenu", show, {kMenu + "MainMenuPanel", kMenu + "TotalCoin"}});
        // The pop-up is shown after the menu under it and is then the only thing examined.
        if (!popUp.empty()) s.back().check = {kMenu + popUp};
    };
    home("home", {"MainMenuPanel", "TotalCoin"});
    s.back().centred = {kMenu + "MainMenuPanel/Title", kMenu + "MainMenuPanel/Play",
                        kMenu + "MainMenuPanel/Settings"};
    home("rider selection", {"PlayerSelection", "TotalCoin"});
    home("rider purchase", {"PlayerSelection", "TotalCoin"}, "PlayerSelectBuy");
    home("rider too dear", {"PlayerSelection", "TotalCoin"}, "PlayerSelectInfficient");
    home("store", {"Store", "TotalCoin"});
    home("store too dear", {"Store", "TotalCoin"}, "InsufficientPopUp");
    home("levels", {"LevelSelection", "TotalCoin"});
    home("level grid", {"LevelGrid"});
    home("video unlock", {"VideoUnlock"});
    home("controller selection", {"ControllerSelection", "TotalCoin"});
    home("free coins", {"FreeCurrency", "TotalCoin"});
    home("credits", {"CreditMenu", "TotalCoin"});
    home("settings", {"SettingsMenu"});
    home("exit", {"MainMenuPanel"}, "ExitMenu");
    home("loading", {"Loading"});
    s.back().frames = 2;
    auto ride = [&](const char* name, const std::string& panel) {
        s.push_back({name, "GamePlay", {panel}, except(kRidePanels, panel)});
    };
    ride("ride HUD", kRide + "HUD");
    // The wallet is also in the hide list made by except, but showing comes later and brings it
    // back.
    s.back().show.push_back(kRide + "Wallet");
    ride("pause menu", kRide + "ResumeMenu");
    ride("continue offer", kRide + "WatchVideoMenu");
    ride("result card", kRide + "GameEndMenu");
    s.push_back({"verification",
                 "Verification",
                 {"VerificationCanvas/Title", "VerificationCanvas/Form", "VerificationCanvas/JKGG"},
                 {"VerificationCanvas/HealthAdvice"}});
    return s;
}

/// The game with its own assets, headless, in a window of the given size.
class Game {
  public:
    // Sets up log, screen size, components and services before a scene is loaded; show() does the
    // loading. The window size is in place by then, so the scene starts with it.
    explicit Game(Size size) {
        // The pointer is static and outlives a single game. It is cleared here and in the
        // destructor so that no game starts with the manager of the one before.
        TimerManager::Instance = nullptr;
        rt.log().setEcho(false);
        rt.screen().width = size.width;
        rt.screen().height = size.height;
        fw::registerPlatformComponents(rt.classes());
        fw::installPlatform(rt, fw::PlatformOptions{true, false, false});
        registerGameComponents(rt.classes());
        rt.setHost(makeDesktopHost(rt));
        fw::ServiceSettings services;
        // Both services point at the local machine, so the layout does not hang on an outside
        // server.
        services.verificationBase = services.playRecordBase = "http://127.0.0.1:9";
        rt.addSystem(std::make_unique<fw::HttpClient>(services, &rt.log()));
        rt.scenes().setBuildList(rt.assets().readBuildList());
        rt.prefs().setInt(PrefKeys::AlreadyShownCount, 4); // no tutorial over the ride
    }
    // The body runs before the members are destroyed, so the pointer is already null while the
    // runtime is torn down.
    ~Game() { TimerManager::Instance = nullptr; }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.runFrame(1.0f / 60);
    }
    /// Shows the screen and lets its panels slide and fade to rest.
    void show(const Screen& s) {
        rt.scenes().switchNow(s.scene);
        // Lets the scene run as loaded before objects are switched, then applies hide before show
        // so that a path in both lists ends up visible.
        frames(2);
        for (const auto& p : s.hide)
            setActive(p, false);
        for (const auto& p : s.show)
            setActive(p, true);
        frames(s.frames);
    }
    // Finds the object by its full path; if several share it, the last one visited is used. The
    // change is made after the walk, not during it. A path that is not found fails the test and
    // ends only this function, so show() carries on with the next path.
    void setActive(const std::string& path, bool on) {
        fw::GameObject* found = nullptr;
        rt.forEachObject([&](fw::GameObject& o) {
            if (o.path() == path) found = &o;
        });
        ASSERT_TRUE(found) << path << " is not in the scene";
        found->setActive(on);
    }

    fw::Runtime rt{FREEWHEEL_ASSETS};
};

// One measured area. An object that is both a button and a text gives two boxes with the same
// path.
struct Box {
    std::string path;
    fw::ScreenRect rect;
    bool button = false;
};

// Goes by behaviour and not by name: any running component that handles pointer events makes the
// object a button, and a disabled one does not count.
bool isButton(fw::GameObject& o) {
    for (const auto& c : o.components())
        if (c->isRunning() && dynamic_cast<fw::PointerHandler*>(c.get())) return true;
    return false;
}

/// Where the text's glyphs land: its lines, wrapped to the rectangle and placed as aligned.
fw::ScreenRect inked(fw::UiText& t, const fw::UiLayout& layout, fw::TextRenderer& fonts) {
    const fw::ScreenRect r = layout.screenRect();
    // The font size in whole pixels on this screen, at least 1. A shown size of 30 at a scale of
    // 0.625 gives 18.75, so 19.
    const int px =
        std::max(1, static_cast<int>(std::lround(t.shownFontSize(fonts, layout) * std::abs(layout.scale.y))));
    const auto lines = fonts.wrap(t.text, px, static_cast<int>(std::floor(r.width)));
    // The widest line sets the box's width, which may be less than the rectangle's or, for a word
    // that does not fit, more.
    float w = 0;
    for (const auto& l : lines)
        w = std::max(w, static_cast<float>(l.width));
    const float h = static_cast<float>(fonts.lineHeight(px) * static_cast<int>(lines.size()));
    const int align = static_cast<int>(t.alignment);
    // The alignment values run row by row from the top left: the remainder gives left, centre or
    // right, and the quotient gives top, middle or bottom. A value of 5 is 2 and 1, so right and
    // middle.
    const int hA = align % 3, vA = align / 3;
    const float x = hA == 0 ? r.x : hA == 1 ? r.x + (r.width - w) / 2 : r.x + r.width - w;
    // y grows upwards, so text at the top starts one text height below the upper edge. Text higher
    // than its rectangle gives a box that sticks out, which the checks then see.
    const float y = vA == 0 ? r.y + r.height - h : vA == 1 ? r.y + (r.height - h) / 2 : r.y;
    // A line's box holds the font's ascent and descent; the glyphs sit inside it.
    const float pad = h * 0.12f / static_cast<float>(lines.size());
    return {x, y + pad, w, h - 2 * pad};
}

// Walks all objects and keeps the active ones at or below a root. The roots are the screen's check
// list or, if that is empty, what it shows.
std::vector<Box> boxesUnder(Game& g, const Screen& s, fw::TextRenderer& fonts) {
    std::vector<Box> boxes;
    const std::vector<std::string>& roots = s.check.empty() ? s.show : s.check;
    g.rt.forEachObject([&](fw::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        const std::string path = o.path();
        const bool under = std::any_of(roots.begin(), roots.end(), [&](const std::string& root) {
            // The added slash limits the match to real descendants: a root ending in /Store takes
            // in /Store/Title but not a sibling called /StoreFront.
            return path == root || path.starts_with(root + "/");
        });
        if (!under) return;
        const auto layout = fw::UiRect::layoutOf(o);
        // Objects outside a canvas have no place on screen and give no box.
        if (!layout) return;
        if (isButton(o)) boxes.push_back({path, layout->screenRect(), true});
        // Text that is disabled, empty or fully transparent by its own colour draws nothing, so it
        // cannot collide with anything.
        if (auto* t = o.getComponent<fw::UiText>(); t && t->isRunning() && !t->text.empty() && t->color.a > 0)
            boxes.push_back({path, inked(*t, *layout, fonts), false});
    });
    return boxes;
}

// The shared width and height come out negative when the boxes are apart. Both must exceed one
// pixel, so boxes that touch, or that meet by half a pixel after rounding, do not count.
bool overlap(const fw::ScreenRect& a, const fw::ScreenRect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 1 && h > 1;
}

std::string describe(const Box& b) {
    std::ostringstream out;
    out << b.path << " [" << b.rect.x << ", " << b.rect.y << " " << b.rect.width << "x" << b.rect.height
        << "]";
    return out.str();
}

TEST(MenuLayout, EveryScreenFitsEveryWindowSize) {
    fw::TextRenderer fonts;
    for (const Screen& s : screens()) {
        for (Size size : kSizes) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            // A new game for each pair of screen and size, so nothing switched on for one screen
            // carries over to the next.
            Game g(size);
            g.show(s);
            const std::vector<Box> boxes = boxesUnder(g, s, fonts);
            // Without this, a screen that showed nothing would pass all the checks below.
            EXPECT_FALSE(boxes.empty());
            const fw::ScreenRect screen{0, 0, static_cast<float>(size.width),
                                        static_cast<float>(size.height)};
            for (const Box& b : boxes) {
                // One pixel of slack on each side allows for rounding in scale and font size.
                const bool inside = b.rect.x >= screen.x - 1 && b.rect.y >= screen.y - 1 &&
                                    b.rect.x + b.rect.width <= screen.width + 1 &&
                                    b.rect.y + b.rect.height <= screen.height + 1;
                EXPECT_TRUE(inside) << describe(b) << " leaves the screen";
            }
            for (const std::string& path : s.centred) {
                const auto it =
                    std::find_if(boxes.begin(), boxes.end(), [&](const Box& b) { return b.path == path; });
                // A failed assertion here leaves the whole test, so the remaining screens are not
                // looked at; the iterator must not be used past the end.
                ASSERT_NE(it, boxes.end()) << path;
                EXPECT_NEAR(it->rect.center().x, size.width / 2.0f, 1.5f)
                    << describe(*it) << " is off-centre";
            }
            for (std::size_t i = 0; i < boxes.size(); ++i)
                for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                    const Box &a = boxes[i], &b = boxes[j];
                    // A button's own caption and texts lie on it.
                    const bool nested = b.path.starts_with(a.path + "/") || a.path.starts_with(b.path + "/");
                    // The exemption needs one button and one text, with one path below the other.
                    // Two buttons, or two texts, are still compared even when one lies inside the
                    // other.
                    if (a.button != b.button && nested) continue;
                    EXPECT_FALSE(overlap(a.rect, b.rect)) << describe(a) << " overlaps " << describe(b);
                }
        }
    }
}

} // namespace
