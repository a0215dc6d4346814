#pragma once
// Scenes by name or build index; synchronous and asynchronous loads.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Runtime;
struct SceneData;

/// The progress of an asynchronous load: 0 to 0.9 while loading, 1 once activated.
class AsyncLoad {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    /// While false, the load stops at 0.9 and waits.
    bool allowSceneActivation = true;

  private:
    friend class SceneManager;
    std::string scene_;
    std::shared_ptr<const SceneData> data_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

class SceneManager {
  public:
    explicit SceneManager(Runtime& rt) : rt_(rt) {}

    void setBuildList(std::vector<std::string> names) { build_ = std::move(names); }
    const std::vector<std::string>& buildList() const { return build_; }
    int buildIndexOf(std::string_view name) const; // -1 when not in the list
    /// A scene name or a build index written as digits; throws LoadError when unknown.
    std::string resolve(std::string_view nameOrIndex) const;

    /// Switches at the end of this frame.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    void reloadActive() { loadScene(active_); }
    std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);

    const std::string& activeSceneName() const { return active_; }
    int activeSceneIndex() const { return buildIndexOf(active_); }
    std::uint64_t loadCount() const { return loads_; }       // scene switches so far
    bool switchPending() const { return !pending_.empty(); } // a switch at the end of this frame

    /// Loads a scene right now (the program's start scene, tests).
    void switchNow(std::string_view name);
    /// Step 6 of the frame: advances async loads and carries out a pending switch.
    void endOfFrame();

  private:
    void doSwitch(const std::string& name, const std::shared_ptr<const SceneData>& data);
    bool available(const std::string& name) const;

    Runtime& rt_;
    std::vector<std::string> build_;
    std::string active_;
    std::string pending_;
    std::vector<std::shared_ptr<AsyncLoad>> async_;
    std::uint64_t loads_ = 0;
};

} // namespace fw
