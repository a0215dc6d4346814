#pragma once
// A tiny animator: triggers by name that the object's own code turns into poses.
//
// setTrigger(name) records the trigger, calls every listener added with onTrigger(), then
// sends the message "OnAnimatorTrigger" with the trigger's name as argument to every component
// of its object (a method registered under that name in describe). Game code poses child
// transforms there, e.g. a rider's "Pedal" and "Duck". Triggers set while the animator is not
// running are remembered (lastTrigger) but reach nobody.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace fw {

class Animator : public Component {
  public:
    float speed = 1; // for the pose code to read (a playback rate)

    void describe(FieldVisitor& f) override; // method "SetTrigger" (arg: name)

    void setTrigger(std::string_view name);
    /// Forgets a remembered trigger (lastTrigger() becomes empty if it was that one).
    void resetTrigger(std::string_view name);
    /// Adds a listener for triggers; it lives as long as the animator.
    void onTrigger(std::function<void(std::string_view)> listener);

    const std::string& lastTrigger() const { return last_; }
    int triggerCount() const { return count_; } // triggers delivered so far

  private:
    std::vector<std::function<void(std::string_view)>> listeners_;
    std::string last_;
    int count_ = 0;
};

} // namespace fw
