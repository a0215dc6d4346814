#pragma once
// The whole game in a test's own runtime: headless, every platform module and game component, the
// game's own assets and build list, an empty store on which the ride starts on a key; keys and
// UI presses fed through the input step as a player's would be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/program/Platform.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/GameSetup.h"
#include "game/core/PrefKeys.h"
#include "game/host/HostComponents.h"

namespace testsupport {

class WholeGame : public ::testing::Test {
  protected:
    WholeGame() : rt(FREEWHEEL_ASSETS) {
        rt.setHeadless(true);
        rt.log().setEcho(false);
        rt.setHost(makeDesktopHost(rt));
        fw::registerPlatformComponents(rt.classes());
        registerGameComponents(rt.classes());
        fw::installPlatform(rt, {});
        rt.scenes().setBuildList(rt.assets().readBuildList());
        rt.prefs().setInt(PrefKeys::AlreadyShownCount, 4); // the ride starts on a key
        rt.onInputRead = [this](fw::Runtime& r) {
            for (fw::Key k : keys)
                r.input().pressKey(k);
            if (keys.empty()) r.input().releaseAll();
            keys.clear();
            if (!button.empty()) fw::scriptButton(r, button, true);
            if (!released.empty()) fw::scriptButton(r, released, false);
            released = button;
            button.clear();
        };
    }
    /// Loads the scene and runs two frames.
    void enter(const std::string& scene) {
        rt.scenes().switchNow(scene);
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.runFrame(1.0f / 60);
    }
    /// Presses and releases the named UI element (three frames).
    void press(const std::string& name) {
        button = name;
        frames(3);
    }
    /// A key down for one frame, then two frames.
    void key(fw::Key k) {
        keys = {k};
        frames(2);
    }
    bool shown(const std::string& path) const { return rt.find(path) != nullptr; }

    fw::Runtime rt;

  private:
    std::vector<fw::Key> keys;
    std::string button, released;
};

} // namespace testsupport
