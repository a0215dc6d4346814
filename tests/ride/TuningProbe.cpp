// TEMP: prints a ride's trajectory for tuning.
#include <cstdio>
#include "RideFixture.h"
using namespace ridetest;
class Probe : public RideFixture {};
TEST_F(Probe, Trajectory) {
    Rider r = ridingRider();
    for (int i = 0; i < 600; ++i) {
        if (i == 240 || i == 400) key(fw::Key::Space); else frame();
        if (i % 10 == 0) {
            auto p = r.root->transform().position();
            auto e = r.root->transform().eulerAngles();
            auto v = r.body->velocity();
            std::printf("%3d t=%.2f x=%.2f y=%.2f pitch=%.1f roll=%.1f yaw=%.1f vx=%.2f vy=%.2f g=%d%d\n", i, rt.time().time(), p.x, p.y, e.x, e.z, e.y, v.x, v.y, r.back->isGrounded(), r.front->isGrounded());
        }
    }
}
