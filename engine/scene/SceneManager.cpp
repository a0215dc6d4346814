/*
 * Switches the running game between scenes, either at once or at the end of a frame. Plain
 * requests leave a name in pending_, where the latest wins, while asynchronous ones queue a shared
 * AsyncLoad. endOfFrame serves both and carries out at most one switch per call, with a ready
 * asynchronous load going before a pending name. Each switch ends in doSwitch, which expects scene
 * data that is already loaded and replaces the old scene's objects with the new ones.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "engine/scene/AssetStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneFile.h"

namespace fw {

int SceneManager::buildIndexOf(std::string_view name) const {
    auto it = std::find(build_.begin(), build_.end(), name);
    return it == build_.end() ? -1 : static_cast<int>(it - build_.begin());
}

std::string SceneManager::resolve(std::string_view nameOrIndex) const {
    int index = -1;
    auto [p, ec] = std::from_chars(nameOrIndex.data(), nameOrIndex.data() + nameOrIndex.size(), index);
    // Only text that is a number to its last character counts as an index: "2" does, while "2nd"
    // stops after the digit and is returned as a name. "-1" parses and throws. Names are returned
    // without checking that such a scene exists.
    if (ec == std::errc() && p == nameOrIndex.data() + nameOrIndex.size()) {
        if (index < 0 || index >= static_cast<int>(build_.size()))
            throw LoadError("no scene with build index " + std::string(nameOrIndex));
        return build_[static_cast<std::size_t>(index)];
    }
    return std::string(nameOrIndex);
}

void SceneManager::loadScene(std::string_view name) {
    // An empty name is the same as no request, since pending_ being empty means none.
    pending_ = std::string(name);
}

void SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.size())) {
        rt_.log().write("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return;
    }
    loadScene(build_[static_cast<std::size_t>(buildIndex)]);
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncLoad>();
    op->scene_ = std::string(name);
    // The manager holds its own reference, so the load goes on even if the caller drops the
    // returned one.
    async_.push_back(op);
    return op;
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.size())) {
        rt_.log().write("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        auto op = std::make_shared<AsyncLoad>();
        // Never queued, so endOfFrame does not see it: progress stays at 0 and isDone stays false.
        return op; // never completes
    }
    return loadSceneAsync(build_[static_cast<std::size_t>(buildIndex)]);
}

void SceneManager::switchNow(std::string_view name) {
    std::string n(name);
    // The scene data is fetched before doSwitch starts, so a file that fails to load throws while
    // the old scene still stands.
    doSwitch(n, rt_.assets().scene(n, rt_.classes()));
}

bool SceneManager::available(const std::string& name) const {
    // A scene that the assets do not hold is a request the game cannot honour: say so and stay.
    // A scene file that is there but bad is still an error that ends the run.
    if (std::filesystem::exists(rt_.assets().path("scenes/" + name + ".json"))) return true;
    rt_.log().write("Scene '" + name + "' is not in the assets; staying in '" + active_ + "'");
    return false;
}

void SceneManager::endOfFrame() {
    // Asynchronous loads read their file on the first frame, then show progress over a few
    // frames so that loading screens have something to draw.
    std::shared_ptr<AsyncLoad> activate;
    for (auto& op : async_) {
        if (op->done_) continue;
        if (!op->data_) {
            if (!available(op->scene_)) {
                op->failed_ = true; // stays at 0 and never activates
                continue;
            }
            op->data_ = rt_.assets().scene(op->scene_, rt_.classes());
            op->progress_ = 0.3f;
        } else if (op->progress_ < 0.9f) {
            // With the read giving 0.3, the next two frames give 0.6 and 0.9, so the fourth is the
            // earliest that can activate.
            op->progress_ = std::min(0.9f, op->progress_ + 0.3f);
        } else if (op->allowSceneActivation && !activate) {
            activate = op;
        }
    }
    if (activate) {
        activate->progress_ = 1.0f;
        activate->done_ = true;
        std::erase(async_, activate);
        // Cleared before the switch, not after, so that a loadScene call made while the new scene
        // comes alive is kept for the next end of frame.
        pending_.clear();
        doSwitch(activate->scene_, activate->data_);
        return;
    }
    std::erase_if(async_, [](const std::shared_ptr<AsyncLoad>& op) { return op->done_ || op->failed_; });
    if (!pending_.empty()) {
        // Moved into a local for the same reason: the switch may set pending_ again while the name
        // is still in use.
        std::string name = std::move(pending_);
        pending_.clear();
        if (available(name)) doSwitch(name, rt_.assets().scene(name, rt_.classes()));
    }
}

void SceneManager::doSwitch(const std::string& name, const std::shared_ptr<const SceneData>& data) {
    rt_.unloadSceneObjects();
    rt_.sceneLoading(name);
    // Set before the objects are made, so components that ask for the active scene as they go live
    // get the new one. By now the old scene is gone, so an error from here on leaves nothing to
    // return to.
    active_ = name;
    ++loads_;
    rt_.time().markLevelLoaded();
    instantiateFile(rt_, *data, nullptr);
    rt_.sceneSwitched();
}

} // namespace fw
