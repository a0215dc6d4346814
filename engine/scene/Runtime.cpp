/*
 * Owns the scene objects and keeps the lists by which they are found, ticked and destroyed.
 * objects_ holds the shared ownership, while roots_ and persistentRoots_ are plain pointers to the
 * top of each tree and must lose an entry before its object is freed. GameObject reports starting
 * and stopping components here, which enters them in the tick lists or blanks them out. destroy
 * only queues its target; destroyNow does the work, and unloading a scene runs it over the roots
 * with one shared sweep of the lists.
 */
#include "engine/scene/Runtime.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "engine/app/DataFolder.h"
#include "engine/app/Device.h"
#include "engine/app/Host.h"
#include "engine/app/Random.h"
#include "engine/input/Gamepads.h"
#include "engine/prefs/MemoryPreferences.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/SceneFile.h"

namespace fw {

// An empty assetDir selects the default data folder. The AssetStore reads the member assetDir_, as
// the parameter may have been moved from, so that member has to be declared before assets_.
Runtime::Runtime(std::string assetDir)
    : assetDir_(assetDir.empty() ? defaultDataFolder().string() : std::move(assetDir)),
      random_(std::make_unique<Random>()), prefs_(std::make_unique<MemoryPreferences>()),
      device_(std::make_unique<DesktopDevice>()), host_(std::make_unique<RecordingHost>()),
      assets_(std::make_unique<AssetStore>(assetDir_)), scenes_(*this) {
    device_->clock().setElapsedSource([this] { return time_.unscaledTime(); });
}

Runtime::~Runtime() {
    // Every object goes the way a scene unload takes it: deactivation steps, then destruction.
    auto roots = persistentRoots_;
    roots.insert(roots.end(), roots_.begin(), roots_.end());
    for (GameObject* r : roots) {
        // Staging forces the active state to false, so the whole tree goes through its
        // deactivation steps before the first object is destroyed.
        r->setStaged(true);
        r->refreshActive();
    }
    destroyRoots(roots);
    // Objects are released before the systems, so the systems still exist while components are
    // torn down.
    objects_.clear();
    foundSystems_.clear();
    gamepads_.reset();
    systems_.clear();
}

void Runtime::setPrefs(std::unique_ptr<Preferences> p) {
    prefs_ = std::move(p);
    // The new store must be in place before the key bindings are read from it. A problem is only
    // logged and does not undo the change.
    if (auto problem = input_.actions().load(*prefs_)) log_.write("Keys: " + *problem);
}
void Runtime::setDevice(std::unique_ptr<Device> d) {
    device_ = std::move(d);
    // The source was set on the old device's clock, so a replacement needs it again.
    device_->clock().setElapsedSource([this] { return time_.unscaledTime(); });
}
void Runtime::setHost(std::unique_ptr<Host> h) {
    host_ = std::move(h);
}
void Runtime::setGamepads(std::unique_ptr<Gamepads> pads) {
    gamepads_ = std::move(pads);
}

System& Runtime::addSystem(std::unique_ptr<System> s) {
    systems_.push_back(std::move(s));
    return *systems_.back();
}

// ---- objects -------------------------------------------------------------------------------

std::shared_ptr<GameObject> Runtime::newObject(std::string name) {
    auto o = std::make_shared<GameObject>(*this, std::move(name));
    o->setId(nextObjectId_++);
    // This entry keeps the object alive. It is in no root list yet, so the caller has to give it a
    // parent or pass it to addRoot.
    objects_.push_back(o);
    return o;
}

GameObject& Runtime::createObject(std::string name, Transform* parent) {
    auto o = newObject(std::move(name));
    if (parent)
        o->transform().setParent(parent, false);
    else
        addRoot(*o);
    // A new object starts with activeInHierarchy_ false; this turns it on unless its parent is
    // inactive.
    o->refreshActive();
    return *o;
}

void Runtime::addRoot(GameObject& o) {
    noteStructureChange();
    auto& list = o.survivesSceneLoads() ? persistentRoots_ : roots_;
    if (std::find(list.begin(), list.end(), &o) == list.end()) list.push_back(&o);
}

void Runtime::removeRoot(GameObject& o) {
    noteStructureChange();
    std::erase(roots_, &o);
    std::erase(persistentRoots_, &o);
}

TemplateRef Runtime::loadTemplate(std::string_view name) {
    return TemplateRef(std::string(name), assets_->templ(name, classes_));
}

GameObject& Runtime::instantiate(const TemplateRef& t, Transform* parent) {
    if (!t) throw LoadError("instantiate: empty template reference");
    auto made = instantiateFile(*this, *t.data(), parent);
    return *made.at(0);
}

GameObject& Runtime::instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                                 Transform* parent) {
    if (!t) throw LoadError("instantiate: empty template reference");
    auto made = instantiateFile(*this, *t.data(), parent, false);
    GameObject& o = *made.at(0);
    // Placed before activation, so that callbacks run by activateTree find the object at its final
    // position.
    o.transform().setPositionAndRotation(position, rotation);
    activateTree(o);
    return o;
}

GameObject& Runtime::instantiate(GameObject& original, Transform* parent) {
    GameObject& copy = copyObject(*this, original, parent);
    activateTree(copy);
    return copy;
}

// A delay of zero or less queues the object at once; a positive one stores a due time, so at time
// 10 a delay of 2.5 gives 12.5. Both lists hold weak pointers and do not keep the object alive.
void Runtime::destroy(GameObject& object, float delay) {
    if (delay > 0) {
        // A delayed destroy rides on the scheduler through a tiny routine owned by nobody in
        // particular: keep it on the object itself by a timed entry list.
        delayedDestroys_.push_back({object.weak_from_this(), time_.time() + delay});
        return;
    }
    toDestroy_.push_back(object.weak_from_this());
}

void Runtime::destroy(Component& component) {
    componentsToDestroy_.push_back(component.weak_from_this());
}

// Acts on the root of the object's tree, so a call on a nested object keeps the whole tree. The
// flag also decides which list addRoot uses later.
void Runtime::dontDestroyOnLoad(GameObject& object) {
    Transform& root = object.transform().root();
    GameObject& r = root.gameObject();
    if (r.survivesSceneLoads()) return;
    std::erase(roots_, &r);
    noteStructureChange();
    r.markPersistent();
    persistentRoots_.push_back(&r);
}

// Destroys the object and its descendants at once. The subtree is collected parents first and
// marked as a whole before any callback runs, so a callback that destroys a part of it again
// returns early. The local shared pointer keeps the object valid until the end, even after
// objects_ lets go of it.
void Runtime::destroyNow(GameObject& object) {
    auto keep = object.shared_from_this();
    if (object.isDestroyed()) return;
    std::vector<GameObject*> subtree;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        subtree.push_back(&o);
        for (Transform* c : o.transform().children())
            collect(c->gameObject());
    };
    collect(object);
    // Deactivation steps for the whole subtree first, then destruction.
    for (GameObject* o : subtree)
        o->markDestroyed();
    // One call on the top object is enough, as refreshActive passes the change on to the children.
    object.refreshActive();
    for (GameObject* o : subtree) {
        auto comps = o->components();
        for (auto& c : comps)
            o->removeComponent(*c);
    }
    object.transform().setParent(nullptr, false);
    // Within destroyRoots the object stays in objects_ and the root lists until the sweep there,
    // which finds it by its destroyed flag.
    if (sweepLater_) return;
    removeRoot(object);
    // Sorted, so that sweeping the scene's thousands of objects is not a search of the subtree each.
    std::sort(subtree.begin(), subtree.end(), std::less<GameObject*>());
    std::erase_if(objects_, [&](const std::shared_ptr<GameObject>& p) {
        return std::binary_search(subtree.begin(), subtree.end(), p.get(), std::less<GameObject*>());
    });
}

void Runtime::destroyRoots(const std::vector<GameObject*>& roots) {
    // A scene of tens of thousands of roots: one sweep of the lists at the end, not one each.
    const bool outer = !std::exchange(sweepLater_, true);
    for (GameObject* r : roots)
        destroyNow(*r);
    // A callback may call destroyRoots again. That inner call finds sweepLater_ already set and
    // leaves the sweep to the outermost one.
    if (!outer) return;
    sweepLater_ = false;
    noteStructureChange();
    for (auto* list : {&roots_, &persistentRoots_})
        std::erase_if(*list, [](const GameObject* o) { return o->isDestroyed(); });
    std::erase_if(objects_, [](const std::shared_ptr<GameObject>& o) { return o->isDestroyed(); });
}

void Runtime::unloadSceneObjects() {
    auto roots = roots_;
    for (GameObject* r : roots) {
        r->setStaged(true);
        r->refreshActive();
    }
    destroyRoots(roots);
    // Entries for persistent objects stay, since those targets are still alive.
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return d.target.expired(); });
}

namespace {

void visitTree(GameObject& o, const std::function<void(GameObject&)>& fn, bool activeOnly) {
    if (activeOnly && !o.activeInHierarchy()) return;
    fn(o);
    // Copied after fn has run, so children that fn adds to this object are visited too.
    auto children = o.transform().children();
    for (Transform* c : children)
        visitTree(c->gameObject(), fn, activeOnly);
}

} // namespace

void Runtime::forEachObject(const std::function<void(GameObject&)>& fn) const {
    auto roots = persistentRoots_;
    roots.insert(roots.end(), roots_.begin(), roots_.end());
    for (GameObject* r : roots)
        visitTree(*r, fn, false);
}

// A name with a slash starts at a root: "A/B/C" looks for active roots named A and asks them for
// "B/C", going on to the next such root if one has no active match. A plain name is searched depth
// first through the active objects, persistent roots first.
GameObject* Runtime::find(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) {
        std::string_view first = name.substr(0, name.find('/'));
        for (const auto* list : {&persistentRoots_, &roots_})
            for (GameObject* r : *list)
                if (r->name() == first && r->activeInHierarchy())
                    if (GameObject* o = r->findChild(name.substr(first.size() + 1));
                        o && o->activeInHierarchy())
                        return o;
        return nullptr;
    }
    GameObject* found = nullptr;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (found || !o.activeInHierarchy()) return;
        if (o.name() == name) {
            found = &o;
            return;
        }
        for (Transform* c : o.transform().children())
            walk(c->gameObject());
    };
    for (const auto* list : {&persistentRoots_, &roots_})
        for (GameObject* r : *list)
            walk(*r);
    return found;
}

GameObject* Runtime::findWithTag(std::string_view tag) const {
    auto all = findObjectsWithTag(tag);
    // The whole active scene has been searched by now, even if the first object matched.
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Runtime::findObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto* list : {&persistentRoots_, &roots_})
        for (GameObject* r : *list)
            visitTree(
                *r,
                [&](GameObject& o) {
                    if (o.tag() == tag) out.push_back(&o);
                },
                true);
    return out;
}

void Runtime::sceneLoading(const std::string& name) {
    for (auto& s : systems_)
        s->sceneLoading(*this, name);
}

void Runtime::sceneSwitched() {
    // Read again at every scene: the store may have been wiped or edited since.
    input_.actions().load(*prefs_);
    for (auto& s : systems_)
        s->sceneSwitched(*this);
}

bool Runtime::quitRequested() const {
    return device_->quitRequested();
}

// ---- running lists ---------------------------------------------------------------------------

void Runtime::componentStarted(Component& c) {
    noteStructureChange();
    // Set before onActivate, so that a nested refreshActive sees the component as running and does
    // not start it twice.
    c.setRunning(true);
    if (c.ticks() & Component::kPhysicsTick) physicsTicked_.push_back(&c);
    if (c.ticks() & Component::kFrameTick) frameTicked_.push_back(&c);
    if (c.ticks() & Component::kLateTick) lateTicked_.push_back(&c);
    // A component whose started() is already true is not queued again when it is reactivated.
    if (!c.started()) pendingStart_.push_back(&c);
    c.onActivate();
}

// Takes the component out of the tick lists by blanking its entry, so the others keep their
// positions: stopping B in A, B, C leaves A, nullptr, C. Code that walks these lists must skip
// nullptr. ticks() has to give the same bits as at the start, or an entry stays behind.
void Runtime::componentStopped(Component& c) {
    noteStructureChange();
    c.setRunning(false);
    auto clear = [&](std::vector<Component*>& list, std::uint8_t tick) {
        if (!(c.ticks() & tick)) return;
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (*it == &c) {
                *it = nullptr;
                runningDirty_ = true;
                break;
            }
    };
    clear(physicsTicked_, Component::kPhysicsTick);
    clear(frameTicked_, Component::kFrameTick);
    clear(lateTicked_, Component::kLateTick);
    std::replace(pendingStart_.begin(), pendingStart_.end(), &c, static_cast<Component*>(nullptr));
    // Called last, when the lists no longer hold the component, so a callback that starts it again
    // adds a fresh entry.
    c.onDeactivate();
}

} // namespace fw
