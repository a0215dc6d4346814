// TEMP: prints a ride's trajectory for tuning.
#include <cstdio>
#include <cstdlib>
#include "RideFixture.h"
using namespace ridetest;
class Probe : public RideFixture {};
static float env(const char* n, float d) { const char* v = std::getenv(n); return v ? std::atof(v) : d; }
TEST_F(Probe, Trajectory) {
    Rider r = ridingRider();
    // Applied after the ride has started, and an unset variable keeps the value the fixture gave.
    for (auto* w : {r.back, r.front}) {
        w->spring = env("SPRING", w->spring);
        w->damper = env("DAMPER", w->damper);
        w->forceAppPointDistance = env("FAPD", w->forceAppPointDistance);
        w->suspensionDistance = env("TRAVEL", w->suspensionDistance);
        auto lp = w->transform().localPosition(); lp.y = env("MOUNT", lp.y); w->transform().setLocalPosition(lp);
    }
    r.body->mass = env("MASS", r.body->mass);
    // The default here is 7.5, not the fixture's 6.5, so a run without JUMP does not show the
    // fixture's own jump.
    r.controller->jumpHeight = env("JUMP", 7.5f);
    int verbose = (int)env("VERBOSE", 0);
    float flatPitch = 0, flatVy = 0;
    float worstBounce = 0, worstPitch = 0; int worstAir = 0;
    int touch = -1, jumpAt = -1;
    float bounce = 0, lp = 0; int air = 0;
    for (int i = 0; i < 1500; ++i) {
        // The spacing grows by 7 every 200 passes, which varies the jumps: the first three come at
        // 300, 424 and 548.
        bool jump = i >= 300 && (i - 300) % (110 + (i / 200) * 7) == 0;
        // A pass with a jump runs two frames, because key presses and releases in separate ones.
        if (jump) { key(fw::Key::Space); jumpAt = i; touch = -1; } else frame();
        auto p = r.root->transform().position();
        auto e = r.root->transform().eulerAngles();
        // Maps the angle to a signed one, so 350 becomes -10 and fabs gives the real tilt.
        float pitch = e.x > 180 ? e.x - 360 : e.x;
        bool any = r.back->isGrounded() || r.front->isGrounded();
        // Measured after the start has settled and before the first jump.
        if (i > 150 && i < 300) { flatPitch = std::max(flatPitch, std::fabs(pitch)); flatVy = std::max(flatVy, std::fabs(r.body->velocity().y)); }
        // Waiting 20 passes keeps wheels that have not yet left the ground from counting as the
        // landing. The test on touch takes only the first contact after each jump.
        if (jumpAt > 0 && i > jumpAt + 20 && touch < 0 && any) { touch = i; bounce = 0; lp = 0; air = 0; }
        // Follows the 49 passes after contact and updates the worst values on the last one. A jump
        // inside that window resets touch, so that landing is dropped.
        if (touch > 0 && i > touch && i < touch + 50) {
            bounce = std::max(bounce, p.y); lp = std::max(lp, std::fabs(pitch));
            if (!r.back->isGrounded() && !r.front->isGrounded()) ++air;
            if (i == touch + 49) { worstBounce = std::max(worstBounce, bounce); worstPitch = std::max(worstPitch, lp); worstAir = std::max(worstAir, air);
                if (verbose) std::printf("landing at %d: bounce %.2f pitch %.1f air %d\n", touch, bounce, lp, air); }
        }
    }
    std::printf("flat pitch=%.2f vy=%.2f ", flatPitch, flatVy);
    std::printf("worst landing: bounce=%.2f pitch=%.1f air=%d x=%.1f jumps=%.0f\n", worstBounce, worstPitch, worstAir, r.root->transform().position().x, Tovi::JumpCount);
}
