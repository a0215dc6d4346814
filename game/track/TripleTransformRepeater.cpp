/*
 * Compares the tracked object's X with its value at the last leap and, past the threshold, moves
 * one piece. onStart supplies the tracked object; without a main camera lateTick does nothing.
 */
#include "game/track/TripleTransformRepeater.h"

#include "engine/reflect/Fields.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

void TripleTransformRepeater::describe(fw::FieldVisitor& f) {
    fw::Component::describe(f);
    f.field("ChangeTrackingDistance", ChangeTrackingDistance);
    f.field("DistanceToChange", DistanceToChange);
    f.field("transforms", transforms);
    f.field("TrackingTrans", TrackingTrans);
    f.field("lastPos", lastPos);
    f.field("CurrentTransID", CurrentTransID);
}

void TripleTransformRepeater::onStart() {
    fw::Camera* camera = fw::Camera::main(runtime());
    TrackingTrans = camera ? &camera->gameObject() : nullptr;
}

void TripleTransformRepeater::lateTick() {
    if (!TrackingTrans || transforms.empty()) return;
    const float x = TrackingTrans->transform().position().x;
    // At most one leap happens per tick, and lastPos takes the actual x: with a distance of 10 and
    // lastPos 0, x = 10.5 leaps and the next leap needs x above 20.5.
    if (x - lastPos > ChangeTrackingDistance) {
        if (CurrentTransID < 0 || CurrentTransID >= static_cast<int>(transforms.size())) CurrentTransID = 0;
        if (fw::GameObject* piece = transforms[static_cast<std::size_t>(CurrentTransID)].get())
            piece->transform().translate(fw::Vec3(DistanceToChange, 0, 0), fw::Space::Self);
        // Advances even when the reference is empty, so a missing piece does not stall the cycle.
        ++CurrentTransID;
        lastPos = x;
    }
    if (CurrentTransID > static_cast<int>(transforms.size()) - 1) CurrentTransID = 0;
}
