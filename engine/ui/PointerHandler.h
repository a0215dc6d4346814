#pragma once
// What a component implements to hear about touches on its UI element.
//
// Any component on the touched object (or, when it has none, on the nearest ancestor that has
// one) that also derives from PointerHandler receives the notifications:
//
//   class ToviButton : public Tovi, public fw::PointerHandler {
//       void onPointerDown(const fw::PointerEvent& e) override { ... }
//   };
#include <string_view>

#include "engine/math/Math.h"

namespace fw {

class GameObject;

/// One pointer notification.
struct PointerEvent {
    Vec2 position{0, 0};          // pixels, origin bottom left
    GameObject* hit = nullptr;    // the topmost touch-catching element under the pointer (or none)
    GameObject* target = nullptr; // the object whose handlers are called
    int tapCount = 1;             // taps in a row
};

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    /// A press went down on the element.
    virtual void onPointerDown(const PointerEvent& event) {}
    /// The press that went down on the element was released, wherever that happened; it comes
    /// even when the element was hidden or its component disabled since the press.
    virtual void onPointerUp(const PointerEvent& event) {}
    /// Enter while the element is selected; text is an input field's text, otherwise empty.
    virtual void onSubmit(std::string_view text) {}
};

} // namespace fw
