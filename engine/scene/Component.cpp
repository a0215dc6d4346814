/*
 * Ties a component to its object and, through it, to the runtime whose clock, scheduler and other
 * services the short methods here forward to. bind must come first, because those methods follow
 * the object pointer unchecked. Enabling and disabling go through the runtime when they change
 * whether the component runs. Calls by name run describe with a visitor that picks out the
 * matching method.
 */
#include "engine/scene/Component.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/Runtime.h"

namespace fw {

namespace {

/// Finds a method registered by name in a component's description.
class MethodFinder final : public FieldVisitor {
  public:
    explicit MethodFinder(std::string_view name) : name_(name) {}
    void method(std::string_view name, const std::function<void(std::string_view)>& fn) override {
        // The first method registered under a name wins; later ones of the same name are ignored.
        if (!found && name == name_) found = fn;
    }
    std::function<void(std::string_view)> found;

  private:
    // A view, not a copy: the text must outlive the finder.
    std::string_view name_;
};

} // namespace

void Component::bind(GameObject& object, std::string className) {
    object_ = &object;
    className_ = std::move(className);
}

Transform& Component::transform() const {
    return object_->transform();
}
Runtime& Component::runtime() const {
    return object_->runtime();
}
Time& Component::time() const {
    return runtime().time();
}
Input& Component::input() const {
    return runtime().input();
}
Log& Component::log() const {
    return runtime().log();
}
Preferences& Component::prefs() const {
    return runtime().prefs();
}
Random& Component::random() const {
    return runtime().random();
}

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Without a bound, active and living object only the flag changes, and no hook runs here.
    if (!object_ || !object_->activeInHierarchy() || object_->isDestroyed()) return;
    if (enabled && !running_) {
        if (!created_) {
            // Set before the call, so that onCreate switching the component off and on again does
            // not run onCreate twice.
            created_ = true;
            onCreate();
        }
        // Asked again because onCreate may have disabled the component, deactivated its object or
        // already got it running.
        if (enabled_ && object_->activeInHierarchy() && !running_) runtime().componentStarted(*this);
    } else if (!enabled && running_) {
        runtime().componentStopped(*this);
    }
}

RoutineHandle Component::startRoutine(Routine routine) {
    return runtime().scheduler().start(*this, std::move(routine), time());
}

void Component::stopRoutine(RoutineHandle handle) {
    runtime().scheduler().stop(handle);
}
void Component::stopAllRoutines() {
    runtime().scheduler().stopRoutinesOf(*this);
}

// The 0 is the repeat rate: one call and no more.
void Component::invoke(std::string_view method, float delay) {
    runtime().scheduler().invoke(*this, method, delay, 0, time());
}

void Component::invokeRepeating(std::string_view method, float delay, float rate) {
    runtime().scheduler().invoke(*this, method, delay, rate, time());
}

void Component::cancelInvoke(std::string_view method) {
    runtime().scheduler().cancel(*this, method);
}
void Component::cancelInvoke() {
    runtime().scheduler().cancelAll(*this);
}
bool Component::isInvoking(std::string_view method) const {
    return runtime().scheduler().isInvoking(*this, method);
}

bool Component::callMethod(std::string_view method, std::string_view arg) {
    const auto found = findMethod(method);
    if (!found) return false;
    found(arg);
    return true;
}

// Runs the whole describe on each lookup, and returns an empty function when no name matches.
std::function<void(std::string_view)> Component::findMethod(std::string_view method) {
    MethodFinder finder(method);
    describe(finder);
    // The move avoids copying the function, which returning a member by name would do.
    return std::move(finder.found);
}

bool Component::hasMethod(std::string_view method) {
    MethodFinder finder(method);
    describe(finder);
    return static_cast<bool>(finder.found);
}

} // namespace fw
