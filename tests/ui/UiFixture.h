#pragma once
// A runtime with the UI installed, and small builders for canvases and elements.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"

namespace uitest {

/// Writes every notification it hears as "NAME.down", "NAME.up", "NAME.submit:TEXT".
class Recorder : public fw::Component, public fw::PointerHandler {
  public:
    std::vector<std::string>* journal = nullptr;
    void onPointerDown(const fw::PointerEvent& e) override { add(".down"); }
    void onPointerUp(const fw::PointerEvent& e) override { add(".up"); }
    void onSubmit(std::string_view text) override { add(".submit:" + std::string(text)); }

  private:
    void add(const std::string& what) { journal->push_back(gameObject().name() + what); }
};

class UiTest : public ::testing::Test {
  protected:
    UiTest() {
        rt.log().setEcho(false);
        fw::registerUiComponents(rt.classes());
        fw::installUi(rt);
        // Input is fed inside the frame, after its edges were cleared.
        rt.onInputRead = [this](fw::Runtime& r) {
            auto f = std::move(feed);
            feed = nullptr;
            if (f) f(r.input());
        };
    }

    fw::Canvas& canvas(const std::string& name = "Canvas", int sortOrder = 0) {
        auto& o = rt.createObject(name);
        auto* c = o.addComponent<fw::Canvas>();
        c->sortOrder = sortOrder;
        return *c;
    }
    /// A fixed-size element centred on (x, y) of its parent's centre, in canvas units.
    fw::GameObject& element(const std::string& name, fw::GameObject& parent, fw::Vec2 centre, fw::Vec2 size) {
        auto& o = rt.createObject(name, &parent.transform());
        auto* r = o.addComponent<fw::UiRect>();
        r->anchoredPosition = centre;
        r->sizeDelta = size;
        return o;
    }
    fw::UiImage& image(const std::string& name, fw::GameObject& parent, fw::Vec2 centre, fw::Vec2 size) {
        return *element(name, parent, centre, size).addComponent<fw::UiImage>();
    }
    Recorder& recorder(fw::GameObject& o) {
        auto* r = o.addComponent<Recorder>();
        r->journal = &journal;
        return *r;
    }
    /// One frame with input fed at its start.
    void frame(std::function<void(fw::Input&)> input = nullptr) {
        feed = std::move(input);
        rt.runFrame(1.0f / 60);
    }
    void pressAt(fw::Vec2 p) {
        frame([p](fw::Input& in) { in.pointerPress(p); });
    }
    void releaseAt(fw::Vec2 p) {
        frame([p](fw::Input& in) { in.pointerRelease(p); });
    }
    void tapAt(fw::Vec2 p) {
        pressAt(p);
        releaseAt(p);
    }
    fw::UiSystem& ui() { return *rt.system<fw::UiSystem>(); }

    fw::Runtime rt;
    std::vector<std::string> journal;
    std::function<void(fw::Input&)> feed;
};

} // namespace uitest
