/*
 * Derives whether a scene object is active, runs its components' life steps to match, and resolves
 * names and paths in the tree. refreshActive reads the parent's cached activeInHierarchy_, so it
 * has to run from parent to child. It shares the created and running flags of a component with
 * attachComponent and removeComponent, which keeps the paths from repeating each other's steps.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/scene/Runtime.h"

namespace fw {

GameObject::GameObject(Runtime& runtime, std::string name)
    : runtime_(runtime), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::parent() const {
    Transform* p = transform_.parent();
    return p ? &p->gameObject() : nullptr;
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    refreshActive();
}

void GameObject::refreshActive() {
    GameObject* p = parent();
    bool now = activeSelf_ && !staged_ && !destroyed_ && (p ? p->activeInHierarchy_ : true);
    if (now != activeInHierarchy_) {
        // Stored before the callbacks run: one that calls setActive(false) re-enters here, sees a
        // change and stops the components, and the start loop below then ends on its own
        // condition.
        activeInHierarchy_ = now;
        // Index loops: a callback may add components to this object.
        if (now) {
            for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
                auto keep = components_[i];
                if (!keep->created()) {
                    keep->markCreated();
                    keep->onCreate();
                }
                // Tested again because onCreate may have deactivated the object, disabled the
                // component or started it already.
                if (activeInHierarchy_ && keep->enabled() && !keep->isRunning())
                    runtime_.componentStarted(*keep);
            }
        } else {
            for (std::size_t i = 0; i < components_.size(); ++i) {
                auto keep = components_[i];
                if (keep->isRunning()) runtime_.componentStopped(*keep);
                runtime_.scheduler().stopRoutinesOf(*keep);
            }
        }
    }
    auto children = transform_.children();
    for (Transform* child : children)
        child->gameObject().refreshActive();
}

Component* GameObject::addComponent(std::string_view className) {
    const ComponentClass* cls = runtime_.classes().find(className);
    if (!cls) return nullptr;
    auto c = cls->create();
    Component* raw = c.get();
    attachComponent(std::move(c));
    return raw;
}

void GameObject::attachComponent(std::shared_ptr<Component> c) {
    std::string name;
    if (const ComponentClass* cls = runtime_.classes().find(std::type_index(typeid(*c))))
        name = cls->name;
    else
        name = readableTypeName(typeid(*c));
    c->bind(*this, std::move(name));
    components_.push_back(c);
    // A remembered nullptr for this type would otherwise hide the new component from getComponent.
    lookups_.clear();
    runtime_.noteStructureChange();
    // On an inactive object onCreate waits until refreshActive turns the object active.
    if (activeInHierarchy_) {
        c->markCreated();
        c->onCreate();
        if (activeInHierarchy_ && c->enabled() && !c->isRunning()) runtime_.componentStarted(*c);
    }
}

void GameObject::removeComponent(Component& c) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const std::shared_ptr<Component>& p) { return p.get() == &c; });
    if (it == components_.end()) return;
    auto keep = *it;
    if (keep->isRunning()) runtime_.componentStopped(*keep);
    if (keep->created()) keep->onDestroy();
    runtime_.scheduler().forget(*keep);
    // Searched again, since a callback above may have added a component and so invalidated the
    // iterator.
    components_.erase(std::find(components_.begin(), components_.end(), keep));
    lookups_.clear();
    runtime_.noteStructureChange();
}

bool GameObject::sendMessage(std::string_view method, std::string_view arg) {
    bool any = false;
    auto comps = components_;
    // The call stands left of ||, so a component is still asked after an earlier one returned
    // true.
    for (auto& c : comps)
        any = c->callMethod(method, arg) || any;
    return any;
}

bool GameObject::broadcastMessage(std::string_view method, std::string_view arg) {
    bool any = sendMessage(method, arg);
    auto children = transform_.children();
    for (Transform* child : children)
        any = child->gameObject().broadcastMessage(method, arg) || any;
    return any;
}

std::string GameObject::path() const {
    std::string p = name_;
    for (GameObject* o = parent(); o; o = o->parent())
        p = o->name_ + "/" + p;
    return p;
}

// For "A/B" the first turn takes "A" and leaves "B"; the second finds no slash, takes "B" and
// leaves nothing. An empty path gives this object itself. The first child with a matching name is
// followed without going back: with two children named A, of which only the second holds B, the
// result is nullptr.
GameObject* GameObject::findChild(std::string_view relativePath) const {
    const GameObject* cur = this;
    while (!relativePath.empty() && cur) {
        std::size_t slash = relativePath.find('/');
        std::string_view part = relativePath.substr(0, slash);
        const GameObject* next = nullptr;
        for (Transform* child : cur->transform_.children())
            if (child->gameObject().name_ == part) {
                next = &child->gameObject();
                break;
            }
        cur = next;
        relativePath = slash == std::string_view::npos ? std::string_view{} : relativePath.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

} // namespace fw
