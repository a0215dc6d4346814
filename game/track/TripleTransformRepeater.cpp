#include "game/track/TripleTransformRepeater.h"

#include <cmath>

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

void TripleTransformRepeater::leap(float distance) {
    if (CurrentTransID < 0 || CurrentTransID >= static_cast<int>(transforms.size())) CurrentTransID = 0;
    if (fw::GameObject* piece = transforms[static_cast<std::size_t>(CurrentTransID)].get())
        piece->transform().translate(fw::Vec3(distance, 0, 0), fw::Space::Self);
    ++CurrentTransID;
}

// A camera that jumps far ahead (a reload, a start at a position saved in an earlier ride) would
// leave the layer behind for good: a leap resets the distance counted, so a jump gets one leap.
// Instead it gets at once the leaps that riding there would have made: whole rounds of the
// pieces together, the rest one by one, and the last as on the way.
void TripleTransformRepeater::catchUp(float x) {
    if (ChangeTrackingDistance <= 0 || x - lastPos <= 2 * ChangeTrackingDistance) return;
    const double owed = std::floor((static_cast<double>(x) - lastPos) / ChangeTrackingDistance) - 1;
    const double rounds = std::floor(owed / static_cast<double>(transforms.size()));
    const fw::Vec3 round(static_cast<float>(rounds) * DistanceToChange, 0, 0);
    if (rounds > 0)
        for (fw::ObjectRef& piece : transforms)
            if (piece) piece->transform().translate(round, fw::Space::Self);
    for (double i = rounds * static_cast<double>(transforms.size()); i < owed; ++i)
        leap(DistanceToChange);
    lastPos += static_cast<float>(owed) * ChangeTrackingDistance;
}

void TripleTransformRepeater::lateTick() {
    if (!TrackingTrans || transforms.empty()) return;
    const float x = TrackingTrans->transform().position().x;
    catchUp(x);
    if (x - lastPos > ChangeTrackingDistance) {
        leap(DistanceToChange);
        lastPos = x;
    }
    if (CurrentTransID > static_cast<int>(transforms.size()) - 1) CurrentTransID = 0;
}
