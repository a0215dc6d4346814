// Finding a system by class: a class not there yet is found once it is added, and of two
// systems that match, the first added answers every time.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/Runtime.h"
#include "engine/scene/System.h"

namespace {

struct Sound : fw::System {};
struct Music : Sound {};
struct Pictures : fw::System {};

TEST(SystemLookupTest, AMissIsNotRememberedAndTheFirstMatchAnswers) {
    fw::Runtime rt;
    EXPECT_EQ(rt.system<Sound>(), nullptr);
    EXPECT_EQ(rt.system<Music>(), nullptr);

    auto& music = rt.addSystem(std::make_unique<Music>());
    EXPECT_EQ(rt.system<Music>(), &music);
    EXPECT_EQ(rt.system<Sound>(), &music) << "found through its base";
    EXPECT_EQ(rt.system<Pictures>(), nullptr);

    rt.addSystem(std::make_unique<Sound>());
    auto& pictures = rt.addSystem(std::make_unique<Pictures>());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rt.system<Sound>(), &music) << "the first added of the two sounds";
        EXPECT_EQ(rt.system<Pictures>(), &pictures);
        EXPECT_EQ(rt.system<fw::System>(), rt.system<Music>());
    }
}

} // namespace
