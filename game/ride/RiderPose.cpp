/*
 * Keeps two figures in opposite states: show() activates one and deactivates the other. Triggers
 * choose the figure, and a duck also schedules SitUp to bring the upright one back.
 */
#include "game/ride/RiderPose.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

void RiderPose::onActivate() {
    show(false);
}

void RiderPose::OnAnimatorTrigger(std::string_view trigger) {
    if (trigger == "Pedal") {
        // Drops the pending SitUp of an earlier duck, since the rider is already upright.
        cancelInvoke("SitUp");
        show(false);
    } else if (trigger == "Duck") {
        show(true);
        // A later duck keeps the rider down for its own full time.
        cancelInvoke("SitUp");
        invoke("SitUp", duckSeconds);
    }
}

void RiderPose::SitUp() {
    show(false);
}

void RiderPose::show(bool ducked) {
    // Either reference may be unset; the other figure still switches.
    if (pedalPose) pedalPose->setActive(!ducked);
    if (duckPose) duckPose->setActive(ducked);
}

void RiderPose::describe(fw::FieldVisitor& f) {
    fw::Component::describe(f);
    f.field("pedalPose", pedalPose);
    f.field("duckPose", duckPose);
    f.field("duckSeconds", duckSeconds);
    f.method("OnAnimatorTrigger", [this](std::string_view arg) { OnAnimatorTrigger(arg); });
    f.method("SitUp", [this](std::string_view) { SitUp(); });
}
