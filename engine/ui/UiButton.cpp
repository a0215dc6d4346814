/*
 * Turns a pointer release over the button's hierarchy, or a direct click() call, into a named
 * message to another object.
 */
#include "engine/ui/UiButton.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"

namespace fw {

void UiButton::describe(FieldVisitor& f) {
    f.field("target", target);
    f.field("method", method);
    f.method("click", [this](std::string_view) { click(); });
}

void UiButton::onPointerUp(const PointerEvent& event) {
    if (event.hit && event.hit->transform().isChildOf(transform())) click();
}

void UiButton::click() {
    // Pointer release, submit and the reflected "click" method all end here, so this check covers
    // them alike.
    if (!isRunning() || method.empty()) return;
    GameObject& receiver = target ? *target : gameObject();
    if (!receiver.sendMessage(method))
        log().write("UI: " + gameObject().path() + ": nothing on " + receiver.path() + " has " + method);
}

} // namespace fw
