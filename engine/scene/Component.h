#pragma once
// The base of every behaviour attached to a scene object.
//
// Lifecycle, as the frame loop drives it:
//   onCreate      once, when the object first becomes active in the hierarchy
//   onActivate    right after onCreate, and every time the component starts running again
//   onStart       once, before the first frame tick
//   physicsTick / frameTick / lateTick   while running
//   onDeactivate  whenever it stops running (object deactivated, disabled, destroyed, unloaded)
//   onDestroy     when its object is destroyed (only if onCreate ran)
// A component runs while it is enabled and its object is active in the hierarchy.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/scene/Handles.h"
#include "engine/time/Routine.h"

namespace fw {

class Collider;
class FieldVisitor;
class GameObject;
class Input;
class Log;
class Preferences;
class Random;
class Runtime;
class Time;
class Transform;

/// What a component learns about the other party of a contact or trigger.
struct ContactInfo {
    Collider* otherCollider = nullptr; // the other collider (valid during the call)
    GameObject* other = nullptr;       // the other collider's object
    Vec3 point{0, 0, 0};               // a world contact point (collisions only)
    Vec3 normal{0, 1, 0};              // contact normal pointing towards this object
    Vec3 relativeVelocity{0, 0, 0};
};

class Component : public std::enable_shared_from_this<Component> {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // ---- lifecycle, overridden by behaviours -------------------------------------------
    virtual void onCreate() {}
    virtual void onActivate() {}
    virtual void onStart() {}
    virtual void physicsTick() {}
    virtual void frameTick() {}
    virtual void lateTick() {}
    virtual void onDeactivate() {}
    virtual void onDestroy() {}

    // ---- physics notifications (delivered after each physics step) ---------------------
    virtual void onCollisionBegin(const ContactInfo&) {}
    virtual void onCollisionEnd(const ContactInfo&) {}
    virtual void onTriggerEnter(const ContactInfo&) {}
    virtual void onTriggerLeave(const ContactInfo&) {}

    /// Describes the fields (name, type; the default is the member's initial value) and the
    /// methods callable by name. Derived classes call their base's describe first.
    virtual void describe(FieldVisitor& fields) {}

    /// The text this component shows on screen, if it is a text element (for the run's report).
    virtual const std::string* displayedText() const { return nullptr; }

    // ---- state -------------------------------------------------------------------------
    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Runtime& runtime() const;
    const std::string& className() const { return className_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled and on an object active in the hierarchy.
    bool isRunning() const { return running_; }

    // ---- services of the runtime, for brevity in behaviours ----------------------------
    Time& time() const;
    Input& input() const;
    Log& log() const;
    Preferences& prefs() const;
    Random& random() const;

    // ---- timed routines and delayed calls ------------------------------------------------
    /// Starts a timed routine owned by this component; it ends when the object is deactivated
    /// or destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();
    /// Calls a method of this component by name after a delay in scaled time.
    void invoke(std::string_view method, float delay);
    /// The same, repeating every `rate` seconds after the first call.
    void invokeRepeating(std::string_view method, float delay, float rate);
    void cancelInvoke(std::string_view method); // pending calls of that name
    void cancelInvoke();                        // every pending call
    bool isInvoking(std::string_view method) const;
    /// Calls one of this component's methods registered by name; false when it has none.
    bool callMethod(std::string_view method, std::string_view arg = {});
    bool hasMethod(std::string_view method);
    /// The method registered by that name, bound to this component (empty when it has none):
    /// for a caller that calls it often, as long as the component lives.
    std::function<void(std::string_view)> findMethod(std::string_view method);

    // Engine internals below.
    void bind(GameObject& object, std::string className);
    bool created() const { return created_; }
    bool started() const { return started_; }
    void markCreated() { created_ = true; }
    void markStarted() { started_ = true; }
    void setRunning(bool running) { running_ = running; }

    /// Which of the physics, frame and late ticks this component's class overrides; the runtime
    /// calls only those. Classes made by the factories below know theirs; any other component
    /// is ticked in all three.
    enum Tick : std::uint8_t { kPhysicsTick = 1, kFrameTick = 2, kLateTick = 4, kAllTicks = 7 };
    std::uint8_t ticks() const { return ticks_; }
    void setTicks(std::uint8_t ticks) { ticks_ = ticks; }

  private:
    GameObject* object_ = nullptr;
    std::string className_;
    bool enabled_ = true;
    bool running_ = false;
    bool created_ = false;
    bool started_ = false;
    std::uint8_t ticks_ = kAllTicks;
};

/// The ticks class T overrides, decided by the class that declares each tick: a tick T takes
/// unchanged from Component is empty. A tick out of reach (declared private) counts as overridden.
template <class T> constexpr std::uint8_t overriddenTicks() {
    using Empty = void (Component::*)();
    std::uint8_t ticks = 0;
    if constexpr (!requires {
                      { &T::physicsTick } -> std::same_as<Empty>;
                  })
        ticks |= Component::kPhysicsTick;
    if constexpr (!requires {
                      { &T::frameTick } -> std::same_as<Empty>;
                  })
        ticks |= Component::kFrameTick;
    if constexpr (!requires {
                      { &T::lateTick } -> std::same_as<Empty>;
                  })
        ticks |= Component::kLateTick;
    return ticks;
}

/// A new component of class T that knows which ticks it needs.
template <class T> std::shared_ptr<T> makeComponent() {
    auto c = std::make_shared<T>();
    c->setTicks(overriddenTicks<T>());
    return c;
}

} // namespace fw
