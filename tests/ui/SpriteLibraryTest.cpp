/*
 * Compares two sprite libraries over one directory: the first paints its built-in sprites ahead,
 * the second on demand, and both must give the same pixels and borders.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/Image.h"
#include "engine/ui/SpriteLibrary.h"

namespace {

TEST(SpriteLibrary, SpritesPaintedAheadEqualThosePaintedOnDemandAndFilesStillLoad) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "fw_ui_sprites";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(fw::writePng(dir / "Flag.png", fw::makeCheckerImage(4, 2, {1, 0, 0, 1}, {0, 0, 1, 1})));
    fw::SpriteLibrary onDemand(dir), ahead(dir);
    ahead.prepareBuiltIns();
    for (const std::string& name : fw::SpriteLibrary::builtInNames()) {
        const fw::Sprite* a = ahead.find(name);
        const fw::Sprite* b = onDemand.find(name);
        // Stops here on a missing sprite or picture, since the checks below dereference both.
        ASSERT_TRUE(a && b && a->picture && b->picture) << name;
        EXPECT_EQ(a->picture->width, b->picture->width) << name;
        EXPECT_EQ(a->picture->rgba, b->picture->rgba) << name;
        EXPECT_EQ(a->border, b->border) << name;
    }
    // The PNG written above must still load after the built-ins were prepared, and an unknown name
    // gives null.
    const fw::Sprite* flag = ahead.find("Flag");
    ASSERT_TRUE(flag && flag->picture);
    EXPECT_EQ(flag->picture->width, 4);
    EXPECT_EQ(ahead.find("NoSuchSprite"), nullptr);
}

} // namespace
