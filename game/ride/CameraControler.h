#pragma once
// The gameplay camera: follows the rider along the track at a fixed depth, eases its height
// towards the rider's and widens the field of view as the rider rises.
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "game/core/ToviEvents.h"

class CameraControler : public fw::Component {
  public:
    fw::Vec3 offset{0, 0, 0}; // x, y added to the target's; z is the camera's own depth
    fw::ObjectRef target;
    float followY = 0;

    void onActivate() override;
    void onDeactivate() override;
    void lateTick() override { FollowStep(); }

    /// A crash: the camera stops following on its own (the rider keeps calling FollowStep).
    void OnGameEnd(const ToviSender& sender, const ToviEventArgs& args);
    /// One follow step with the calling tick's time step (frame or physics).
    void FollowStep();
    /// Where the follow steps come to rest behind a target that stands still, at once.
    void Settle();

    void describe(fw::FieldVisitor& f) override;

  private:
    /// Takes its place at followY behind the target at t.
    void place(const fw::Vec3& t);

    fw::ComponentRef<fw::Camera> mainCamera_;
};
