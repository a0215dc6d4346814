#pragma once
// A gameplay scene with nothing but the in-game UI (and, where asked, the publisher's prompts),
// loaded from the real templates through a small asset folder of its own, plus a scripted
// pointer that presses UI elements by name.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiText.h"
#include "game/core/Tovi.h"
#include "game/core/ToviEvents.h"
#include "game/host/HostComponents.h"
#include "game/host/Sorvo.h"
#include "game/hud/HudComponents.h"
#include "game/hud/TotalCurrency.h"
#include "game/ride/RideComponents.h"
#include "game/uikit/UikitComponents.h"
#include "support/EventCounter.h"

namespace hudtest {

using testsupport::EventCounter;

/// An asset folder with build.json, the given scenes and the game's real templates.
class AssetDir {
  public:
    explicit AssetDir(const std::vector<std::pair<std::string, std::string>>& scenes) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "freewheel-hud-" + std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            c = c == '/' ? '_' : c;
        dir_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directory_symlink(std::filesystem::path(FREEWHEEL_ASSETS) / "templates",
                                                  dir_ / "templates");
        std::string list = "{\"scenes\": [\"Verification\"";
        write("scenes/Verification.json", R"({"objects": []})");
        for (const auto& [name, body] : scenes) {
            write("scenes/" + name + ".json", body);
            list += ", \"" + name + "\"";
        }
        write("build.json", list + "]}");
    }
    ~AssetDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    AssetDir(const AssetDir&) = delete;
    AssetDir& operator=(const AssetDir&) = delete;
    std::string path() const { return dir_.string(); }

  private:
    void write(const std::string& rel, const std::string& body) { std::ofstream(dir_ / rel) << body; }
    std::filesystem::path dir_;
};

inline constexpr const char* kGamePlayScene =
    R"({"objects": [{"template": "host/PublisherPrompts"}, {"template": "hud/Ingame_UI"}]})";
inline constexpr const char* kMainMenuScene = R"({"objects": [{"name": "MenuMarker"}]})";

/// The runtime of a test, with every module the in-game UI template uses.
class HudRuntime {
  public:
    explicit HudRuntime(const std::string& assetDir) : rt(assetDir) {
        rt.log().setEcho(false);
        rt.screen() = {1280, 720};
        fw::registerUiComponents(rt.classes());
        fw::installUi(rt);
        registerUikitComponents(rt.classes());
        registerHostComponents(rt.classes());
        registerRideComponents(rt.classes());
        registerHudComponents(rt.classes());
        rt.scenes().setBuildList(rt.assets().readBuildList());
        rt.onInputRead = [this](fw::Runtime& r) {
            if (actions_.empty()) return;
            auto a = std::move(actions_.front());
            actions_.pop_front();
            if (a) a(r);
        };
    }

    /// Presses and releases the named UI element through the pointer path (two frames).
    void press(const std::string& name) {
        actions_.push_back([name](fw::Runtime& r) { fw::pressUiElement(r, name); });
        actions_.push_back([name](fw::Runtime& r) { fw::releaseUiElement(r, name); });
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.runFrame(1.0f / 60);
    }
    /// The active object of that path, or nullptr.
    fw::GameObject* find(const std::string& path) const { return rt.find(path); }
    bool shown(const std::string& path) const { return rt.find(path) != nullptr; }
    std::string text(const std::string& path) const {
        fw::GameObject* o = rt.find(path);
        auto* t = o ? o->getComponent<fw::UiText>() : nullptr;
        return t ? t->text : "<none>";
    }

    fw::Runtime rt;

  private:
    std::deque<std::function<void(fw::Runtime&)>> actions_;
};

} // namespace hudtest
