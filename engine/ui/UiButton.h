#pragma once
// A button bound to a method: a press released over the element makes a message call of
// `method` on `target` (the button's own object when none is set), the way a button's click
// binding works. A release elsewhere does nothing; a missing receiver is logged.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "engine/ui/PointerHandler.h"

namespace fw {

class UiButton : public Component, public PointerHandler {
  public:
    ObjectRef target;
    std::string method;

    void onPointerUp(const PointerEvent& event) override;
    void onSubmit(std::string_view text) override { click(); }
    /// The click: the message call.
    void click();
    void describe(FieldVisitor& f) override;
};

} // namespace fw
