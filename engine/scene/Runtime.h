#pragma once
// The running game: scene objects, the frame loop, the scene manager and the platform services.
//
// One Runtime per process in the program; tests make as many as they like. Nothing here is
// global: components reach it through their object.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/app/Log.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/System.h"
#include "engine/time/Time.h"

namespace fw {

class Device;
class Gamepads;
class Host;
class Preferences;
class Random;
class AssetStore;

/// The base of what a game keeps for as long as its runtime lives (Runtime::gameData).
class GameData {
  public:
    virtual ~GameData() = default;
};

/// The size of the window or offscreen picture, in pixels.
struct Screen {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
};

class Runtime {
  public:
    /// assetDir: the folder with build.json, scenes/ and templates/ (empty: defaultDataFolder()).
    explicit Runtime(std::string assetDir = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // ---- services ----------------------------------------------------------------------
    Time& time() { return time_; }
    /// Scaled seconds since the last physics step (less than one step): how far drawing is past it.
    double physicsLag() const { return physicsAccumulator_; }
    void setPhysicsLag(double seconds) { physicsAccumulator_ = seconds; }
    Input& input() { return input_; }
    Log& log() { return log_; }
    Random& random() { return *random_; }
    Preferences& prefs() { return *prefs_; }
    Device& device() { return *device_; }
    Host& host() { return *host_; }
    ClassRegistry& classes() { return classes_; }
    AssetStore& assets() { return *assets_; }
    SceneManager& scenes() { return scenes_; }
    Scheduler& scheduler() { return scheduler_; }
    Screen& screen() { return screen_; }
    void setPrefs(std::unique_ptr<Preferences> p);
    void setDevice(std::unique_ptr<Device> d);
    void setHost(std::unique_ptr<Host> h);
    /// The game controllers, where the program opened them (windowed runs); else nullptr.
    Gamepads* gamepads() const { return gamepads_.get(); }
    void setGamepads(std::unique_ptr<Gamepads> pads);
    /// Headless runs use a fixed unscaled frame time of 1/60 s.
    bool headless() const { return headless_; }
    void setHeadless(bool h) { headless_ = h; }
    /// Developer mode (`--dev`): the developer keys and the console act; a player's run ignores them.
    bool developerMode() const { return developerMode_; }
    void setDeveloperMode(bool on) { developerMode_ = on; }

    /// The game's own process-wide values, held here so that each runtime starts from the
    /// game's initial values; empty until the game sets it.
    GameData* gameData() const { return gameData_.get(); }
    void setGameData(std::unique_ptr<GameData> d) { gameData_ = std::move(d); }

    // ---- systems -------------------------------------------------------------------------
    System& addSystem(std::unique_ptr<System> s);
    template <class T> T* system() const {
        // Systems stay until the runtime goes, so a system once found is remembered by its
        // class: sources and bodies ask for theirs every frame, and a miss costs a failed cast
        // per system.
        const std::type_info& want = typeid(T);
        for (const FoundSystem& f : foundSystems_)
            if (*f.type == want) return static_cast<T*>(f.system);
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) {
                foundSystems_.push_back({&want, t});
                return t;
            }
        return nullptr;
    }

    // ---- objects -------------------------------------------------------------------------
    /// A new empty object, active, at the root of the current scene or under parent.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    /// A copy of a template, placed under parent (or at the root) and activated.
    GameObject& instantiate(const TemplateRef& t, Transform* parent = nullptr);
    GameObject& instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    /// A copy of a live object with the same components and field values; references inside
    /// it point at the copy's own parts.
    GameObject& instantiate(GameObject& original, Transform* parent = nullptr);
    /// A template by name (assets/templates/NAME.json); throws LoadError when it is missing or bad.
    TemplateRef loadTemplate(std::string_view name);
    /// Destroys at the end of this frame, or after a delay in scaled seconds.
    void destroy(GameObject& object, float delay = 0);
    void destroy(Component& component);
    /// Moves a root object out of the scene so that it survives scene loads.
    void dontDestroyOnLoad(GameObject& object);

    /// Active objects only, in hierarchy order.
    GameObject* find(std::string_view name) const; // by name, or by path "A/B"
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findObjectsWithTag(std::string_view tag) const;
    template <class T> T* findObjectOfType() const;
    template <class T> std::vector<T*> findObjectsOfType() const;
    /// Every object, active or not, in hierarchy order (persistent ones first).
    void forEachObject(const std::function<void(GameObject&)>& fn) const;
    const std::vector<GameObject*>& roots() const { return roots_; }
    const std::vector<GameObject*>& persistentRoots() const { return persistentRoots_; }

    // ---- the frame -----------------------------------------------------------------------
    /// Runs one frame of the given unscaled length (see docs/architecture.md for the order).
    void runFrame(float unscaledDelta);
    /// Runs frames of 1/60 s until `seconds` of unscaled time have passed.
    void runFor(double seconds);
    /// Called after input was read; the program uses it to drive scripted input.
    std::function<void(Runtime&)> onInputRead;
    /// Whether frames are drawn (step 7); a playback that runs ahead draws only the last of them.
    void setDrawing(bool on) { drawing_ = on; }
    /// Draws and presents the scene as it stands, without running a frame (a paused playback).
    void drawOnly();
    /// Set when someone asked to quit (the device, the window).
    bool quitRequested() const;

    // ---- engine internals ----------------------------------------------------------------
    void componentStarted(Component& c); // entered the running lists
    void componentStopped(Component& c); // left the running lists
    std::uint64_t nextTransformStamp() { return ++transformStamp_; }
    /// Grows whenever the shape of the scene changes: a component starts or stops running, is
    /// added or removed, an object is re-parented, a root comes or goes. Caches of what the
    /// scene holds (the UI's element tree) rebuild when it moves.
    std::uint64_t structureStamp() const { return structureStamp_; }
    void noteStructureChange() { ++structureStamp_; }
    void addRoot(GameObject& o);
    void removeRoot(GameObject& o);
    std::shared_ptr<GameObject> newObject(std::string name); // owned by the runtime, no parent
    void destroyNow(GameObject& object);
    void destroyRoots(const std::vector<GameObject*>& roots); // a whole scene: one sweep of the lists
    void unloadSceneObjects();                                // the old scene on a switch
    void sceneLoading(const std::string& name);               // tells the systems, between the two scenes
    void sceneSwitched();                                     // tells the systems

  private:
    void startPending();
    void physicsPhase();
    void destroyPending();

    std::string assetDir_;
    Time time_;
    Input input_;
    Log log_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<Gamepads> gamepads_;
    std::unique_ptr<AssetStore> assets_;
    ClassRegistry classes_;
    Scheduler scheduler_;
    SceneManager scenes_;
    Screen screen_;
    std::unique_ptr<GameData> gameData_;
    std::vector<std::unique_ptr<System>> systems_;
    struct FoundSystem {
        const std::type_info* type;
        void* system; // a T* of that type
    };
    mutable std::vector<FoundSystem> foundSystems_;

    std::vector<std::shared_ptr<GameObject>> objects_; // owner of every object
    std::vector<GameObject*> roots_;                   // scene roots in order
    bool sweepLater_ = false; // destroyRoots runs: the lists drop the destroyed objects at its end
    std::vector<GameObject*> persistentRoots_;
    // The running components that have each tick, each list in activation order; a stopped
    // component's entry is cleared and swept at the end of the frame.
    std::vector<Component*> physicsTicked_;
    std::vector<Component*> frameTicked_;
    std::vector<Component*> lateTicked_;
    std::vector<Component*> pendingStart_;
    std::vector<std::weak_ptr<GameObject>> toDestroy_;
    std::vector<std::weak_ptr<Component>> componentsToDestroy_;
    struct DelayedDestroy {
        std::weak_ptr<GameObject> target;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    double physicsAccumulator_ = 0;
    bool drawing_ = true;
    std::uint64_t transformStamp_ = 0;
    std::uint64_t structureStamp_ = 0;
    std::uint64_t nextObjectId_ = 1;
    bool headless_ = false;
    bool developerMode_ = false;
    bool runningDirty_ = false;
};

template <class T> T* Runtime::findObjectOfType() const {
    T* found = nullptr;
    forEachObject([&](GameObject& o) {
        if (found || !o.activeInHierarchy()) return;
        for (const auto& c : o.components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->enabled()) {
                found = t;
                return;
            }
    });
    return found;
}

template <class T> std::vector<T*> Runtime::findObjectsOfType() const {
    std::vector<T*> out;
    forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (const auto& c : o.components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->enabled()) out.push_back(t);
    });
    return out;
}

} // namespace fw
