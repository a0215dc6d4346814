#pragma once
// References to scene objects and components that notice when their target is destroyed.
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace fw {

class GameObject;
class Component;

/// A non-owning reference to a scene object; empty once the object is destroyed.
class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(GameObject* object); // NOLINT: implicit, like a pointer
    GameObject* get() const;       // nullptr when empty or destroyed
    GameObject* operator->() const { return get(); }
    GameObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return get() == o.get(); }
    void reset() {
        ref_.reset();
        object_ = nullptr;
    }

  private:
    // The weak pointer only tells whether the object is still there: locking it costs two
    // atomic operations a call, and scene code asks for its objects hundreds of thousands of
    // times a ride, all on the main thread.
    std::weak_ptr<GameObject> ref_;
    GameObject* object_ = nullptr;
};

/// Type-erased part of a component reference; the loader fills it from a path.
class ComponentRefBase {
  public:
    virtual ~ComponentRefBase() = default;
    Component* getBase() const { return ref_.expired() ? nullptr : component_; }
    void setBase(Component* c);                         // nullptr clears
    virtual bool accepts(const Component& c) const = 0; // is c of the referenced type?
    virtual const std::type_info& type() const = 0;     // the referenced class

  private:
    std::weak_ptr<Component> ref_; // only asked whether the component is still there, as in ObjectRef
    Component* component_ = nullptr;
};

/// A non-owning reference to a component of type T; empty once the component is destroyed.
template <class T> class ComponentRef final : public ComponentRefBase {
  public:
    ComponentRef() = default;
    ComponentRef(T* c) { setBase(c); } // NOLINT: implicit, like a pointer
    T* get() const { return static_cast<T*>(getBase()); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return getBase() != nullptr; }
    bool accepts(const Component& c) const override {
        if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>)
            return true;
        else
            return dynamic_cast<const T*>(&c) != nullptr;
    }
    const std::type_info& type() const override { return typeid(T); }
};

} // namespace fw
