// Drawing between physics ticks: a child with TickSmoothing under a parent that moves on physics
// ticks only advances evenly from frame to frame, while the parent keeps its tick positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/TickSmoothing.h"
#include "engine/scene/Runtime.h"

namespace {

/// Moves its object 0.3 units along x on every physics tick (15 units a second).
class TickMover : public fw::Component {
  public:
    void physicsTick() override { transform().translate({0.3f, 0, 0}, fw::Space::World); }
};

TEST(TickSmoothing, AParentMovedOnTicksIsDrawnEvenlyOnEveryFrame) {
    fw::Runtime rt;
    rt.log().setEcho(false);
    fw::GameObject& parent = rt.createObject("Rig");
    parent.addComponent<TickMover>();
    fw::GameObject& child = rt.createObject("Camera", &parent.transform());
    child.transform().setLocalPosition({0, 2, -9});
    child.addComponent<fw::TickSmoothing>();
    for (int i = 0; i < 30; ++i)
        rt.runFrame(1.0f / 60);

    std::vector<float> parentSteps, childSteps;
    float lastParent = parent.transform().position().x, lastChild = child.transform().position().x;
    for (int i = 0; i < 60; ++i) {
        rt.runFrame(1.0f / 60);
        parentSteps.push_back(parent.transform().position().x - lastParent);
        childSteps.push_back(child.transform().position().x - lastChild);
        lastParent = parent.transform().position().x;
        lastChild = child.transform().position().x;
        EXPECT_NEAR(child.transform().position().y, 2, 1e-5f);
        EXPECT_NEAR(child.transform().position().z, -9, 1e-5f);
        EXPECT_LE(lastParent - child.transform().position().x, 0.3f + 1e-4f) << "at most one step behind";
    }
    const auto [pMin, pMax] = std::minmax_element(parentSteps.begin(), parentSteps.end());
    const auto [cMin, cMax] = std::minmax_element(childSteps.begin(), childSteps.end());
    EXPECT_GT(*pMax - *pMin, 0.25f) << "the parent jumps: no step in some frames, two in others";
    EXPECT_NEAR(*cMin, 0.25f, 1e-3f) << "15 units a second is 0.25 a frame";
    EXPECT_NEAR(*cMax, 0.25f, 1e-3f);
    EXPECT_NEAR(parent.transform().position().x, 0.3f * static_cast<float>(rt.time().time() / 0.02 + 1e-3),
                0.31f);
}

} // namespace
