#pragma once
// The best ride so far riding along, translucent, a little behind the rider's lane, from the same
// start and in step with this ride's time: the k-th physics step after the rider sets off shows
// the pose the best ride's rider had k steps after it set off (both wait at the start until then,
// however long the tutorial took). It fades out as it falls far behind (hidden once gone) and
// carries the word "最佳" above it. It also hands this ride's poses and distance to the replay, so
// that this ride can be the next one's ghost.
//
// Shown while the preference "GhostEnabled" (default 1) is not 0 and the best ride lasts.
#include <vector>

#include "engine/math/Math.h"
#include "engine/reflect/Template.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "game/ride/PlayerController.h"

namespace fw {
class MeshRenderer;
class UiText;
} // namespace fw

class GhostRider : public fw::Component {
  public:
    fw::ObjectRef model;                       // what is shown; hidden when there is nothing to ride
    fw::Vec3 offset{0, 0, 1.4f};               // from the recorded place, so the two riders do not overlap
    fw::Color color{0.7f, 0.85f, 1.0f, 0.35f}; // the ghost's look at full strength
    fw::TemplateRef label;                     // the "最佳" above it, a canvas of its own
    fw::Vec3 labelAbove{0, 2.4f, 0};           // where the label stands over the ghost
    float fadeFrom = 25; // how far behind the rider (world units) the ghost starts to fade
    float fadeTo = 60;   // ... and is gone

    void onStart() override;
    void physicsTick() override;
    void lateTick() override;
    void describe(fw::FieldVisitor& f) override;

  private:
    void show(bool on);
    void fade(float strength);
    fw::ObjectRef rider_; // notices when the rider is gone
    fw::ComponentRef<PlayerController> controller_;
    bool enabled_ = true;
    bool setOff_ = false;     // the rider has set off: the steps count from here
    std::size_t step_ = 0;    // physics steps since the rider set off
    fw::Vec3 shift_{0, 0, 0}; // from the best ride's start to this one's, when they differ
    float strength_ = -1;     // the fade last applied
    std::vector<fw::MeshRenderer*> renderers_;
    fw::ObjectRef labelObject_;
    fw::UiText* labelText_ = nullptr;
};
