#pragma once
// A scene object: name, tag, own active flag, transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/scene/Transform.h"

namespace fw {

class Component;
class Runtime;

class GameObject : public std::enable_shared_from_this<GameObject> {
  public:
    GameObject(Runtime& runtime, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Runtime& runtime() const { return runtime_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates; the change cascades to the descendants in hierarchy order.
    void setActive(bool active);

    /// Adds a component of a registered class by name; nullptr for an unknown class.
    Component* addComponent(std::string_view className);
    template <class T> T* addComponent();
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    /// The first component of type T on this object (whatever its state), or nullptr.
    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    /// Calls a method by name on every component of this object that has it; false if none did.
    bool sendMessage(std::string_view method, std::string_view arg = {});
    /// The same on this object and all its descendants.
    bool broadcastMessage(std::string_view method, std::string_view arg = {});

    /// The names from the root down, joined by "/".
    std::string path() const;
    /// A descendant by relative path ("Child/Grandchild"), or nullptr.
    GameObject* findChild(std::string_view relativePath) const;

    bool isDestroyed() const { return destroyed_; }
    bool survivesSceneLoads() const { return persistent_; }
    std::uint64_t id() const { return id_; }

    // Engine internals below.
    void attachComponent(std::shared_ptr<Component> c); // takes ownership and wires it up
    void removeComponent(Component& c);                 // destroys one component
    void refreshActive();                               // recompute from parent and own flag
    void markDestroyed() { destroyed_ = true; }
    /// A staged object stays inactive while the loader builds it.
    void setStaged(bool staged) { staged_ = staged; }
    bool staged() const { return staged_; }
    void markPersistent() { persistent_ = true; }
    void setId(std::uint64_t id) { id_ = id; }

  private:
    Runtime& runtime_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
    // getComponent's answers by type (a miss too), forgotten whenever a component comes or goes:
    // the UI asks every element for its canvas and rectangle each frame.
    struct Lookup {
        const std::type_info* type;
        void* found;
    };
    mutable std::vector<Lookup> lookups_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool staged_ = false;
    bool persistent_ = false;
    std::uint64_t id_ = 0;
};

} // namespace fw

#include "engine/scene/Component.h"

namespace fw {

template <class T> T* GameObject::addComponent() {
    auto c = makeComponent<T>();
    T* raw = c.get();
    attachComponent(std::move(c));
    return raw;
}

template <class T> T* GameObject::getComponent() const {
    for (const Lookup& l : lookups_)
        if (l.type == &typeid(T)) return static_cast<T*>(l.found);
    T* found = nullptr;
    for (const auto& c : components_)
        if ((found = dynamic_cast<T*>(c.get()))) break;
    lookups_.push_back({&typeid(T), found});
    return found;
}

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (auto* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent())
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : transform_.children()) {
        auto sub = child->gameObject().getComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

} // namespace fw
