/*
 * Builds a small world for the track tests: it writes scenes and templates as JSON into a
 * temporary folder, opens a runtime on that folder and adds an object tagged Player. The template
 * methods write a file and then load it under the same name. Component classes are registered in
 * the constructor, before a template that names PieceMark can be loaded.
 */
#include "TrackFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/scene/AssetStore.h"
#include "game/track/TrackComponents.h"

namespace tracktest {

TrackWorld::TrackWorld() {
    assets_.write("build.json", R"({"scenes": ["Boot", "Ride"]})");
    assets_.write("scenes/Boot.json", R"({"objects": []})");
    assets_.write("scenes/Ride.json", R"({"objects": [{"name": "Ground"}]})");
    rt_ = std::make_unique<fw::Runtime>(assets_.dir());
    rt_->log().setEcho(false);
    registerTrackComponents(rt_->classes());
    rt_->classes().add<PieceMark>("PieceMark");
    rt_->scenes().setBuildList(rt_->assets().readBuildList());
    rider_ = &rt_->createObject("Rider");
    rider_->setTag("Player");
}

std::vector<fw::TemplateRef> TrackWorld::pieces(const std::string& prefix, int n, float length) {
    std::vector<fw::TemplateRef> out;
    for (int i = 0; i < n; ++i) {
        const std::string name = prefix + std::to_string(i);
        assets_.write("templates/" + name + ".json", R"({"objects": [{"name": ")" + name +
                                                         R"(", "components": [{"type": "PieceMark"}],
                          "children": [{"name": "End", "transform": {"position": [)" +
                                                         std::to_string(length) + R"(, 0, 0]}}]}]})");
        out.push_back(rt_->loadTemplate(name));
    }
    return out;
}

fw::TemplateRef TrackWorld::plainTemplate(const std::string& name) {
    assets_.write("templates/" + name + ".json", R"({"objects": [{"name": ")" + name + R"("}]})");
    return rt_->loadTemplate(name);
}

std::vector<fw::GameObject*> TrackWorld::rootsNamed(const std::string& prefix) const {
    std::vector<fw::GameObject*> out;
    // rfind from position 0 tests the start of the name and nothing further on. A destroyed object
    // can still be among the roots, so it is filtered out.
    for (fw::GameObject* o : rt_->roots())
        if (!o->isDestroyed() && o->name().rfind(prefix, 0) == 0) out.push_back(o);
    return out;
}

} // namespace tracktest
