#pragma once
// A bare runtime for the menus' components: objects made in code, button presses raised as the
// configurable buttons raise them, and a journal of the menu groups raised.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/core/Tovi.h"
#include "game/core/ToviEvents.h"
#include "game/hud/TotalCurrency.h"
#include "game/menus/Menus.h"
#include "support/EventCounter.h"

namespace menutest {

class MenuTest : public ::testing::Test {
  protected:
    MenuTest() { rt.log().setEcho(false); }

    fw::GameObject& object(const std::string& name, bool active = true, fw::GameObject* parent = nullptr) {
        fw::GameObject& o = rt.createObject(name, parent ? &parent->transform() : nullptr);
        o.setActive(active);
        return o;
    }
    /// A component on a new object, its fields set before it first runs.
    template <class T, class SetUp> T& make(const std::string& name, SetUp setUp) {
        fw::GameObject& o = object(name, false);
        T* c = o.addComponent<T>();
        setUp(*c);
        o.setActive(true);
        return *c;
    }
    /// A touch going down on the button of that name.
    void press(const std::string& name) { ToviButtonEvents::buttonDown.raise(name); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.runFrame(1.0f / 60);
    }
    std::vector<std::string> takeGroups() { return std::exchange(groups.senders, {}); }

    fw::Runtime rt;
    testsupport::EventCounter groups{ToviEvents::PlayMenuTween};
};

} // namespace menutest
