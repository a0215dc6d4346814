// The look decorators: a random material, a random tint on shared materials, a random texture
// on one renderer's own material.
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "game/track/MaterialRandomChanger.h"
#include "game/track/MeterialcolorChange.h"
#include "game/track/SetRandomTextureToMaterial.h"

using namespace tracktest;

namespace {

// Checks which material a look component changes: the shared one in the renderer's library, or a
// copy owned by a single renderer. SetUp fills the library with named materials and images, meshOn
// puts one of those names on an object, and the tests then compare the library's entry with what
// the renderer holds. Random picks are repeated until missing one is practically impossible, or
// the list is cut to one entry so that the result is fixed.
class LookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fw::RenderOptions options;
        options.headless = true;
        renderer = &fw::installRenderer(world.rt(), options);
        // Components and meshes refer to materials by name, so the names used in the tests must be
        // registered here first.
        for (const char* name : {"Brick", "Moss", "Slate", "Sky"})
            renderer->materials().add(std::make_shared<fw::Material>(name));
        renderer->materials().addImage("MaskA", fw::makeSolidImage(2, 2, {1, 0, 0, 1}));
        renderer->materials().addImage("MaskB", fw::makeSolidImage(2, 2, {0, 1, 0, 1}));
    }
    fw::MeshRenderer& meshOn(fw::GameObject& o, const char* material) {
        auto* r = o.addComponent<fw::MeshRenderer>();
        r->materials = {fw::AssetRef{material}};
        return *r;
    }
    // Reads the library's shared material, not a renderer's copy, so a tint that went to a copy
    // would not show here.
    fw::Color tint(const char* material) const {
        return renderer->material(material)->getColor("_TintColor");
    }

    TrackWorld world;
    fw::Renderer* renderer = nullptr;
};

TEST_F(LookTest, MaterialRandomChangerPicksFromTheWholeList) {
    std::set<std::string> picked;
    // If the three entries are equally likely, the chance that a given one never comes up in 40
    // draws is (2/3)^40, about one in ten million.
    for (int i = 0; i < 40; ++i) {
        fw::GameObject& o = world.rt().createObject("House");
        o.setActive(false);
        // Sky is not in the list below, so a component that did nothing would leave it in the
        // picked set and fail the comparison.
        auto& r = meshOn(o, "Sky");
        auto* c = o.addComponent<MaterialRandomChanger>();
        c->materials = {{"Brick"}, {"Moss"}, {"Slate"}};
        o.setActive(true);
        world.rt().runFrame(1.0f / 60);
        ASSERT_EQ(r.materials.size(), 1u);
        picked.insert(r.materials[0].name);
        // Comparing pointers shows that the renderer uses the library's own material and not a
        // copy with the same name.
        EXPECT_EQ(r.sharedMaterial().get(), renderer->material(r.materials[0].name).get());
    }
    EXPECT_EQ(picked, (std::set<std::string>{"Brick", "Moss", "Slate"})) << "the last entry can be drawn too";
}

TEST_F(LookTest, MaterialRandomChangerWithoutARendererOrListDoesNothing) {
    fw::GameObject& bare = world.rt().createObject("Bare");
    // A list but no renderer: the check is that the frame below runs through. The other object has
    // a renderer but an empty list and must keep its material.
    bare.addComponent<MaterialRandomChanger>()->materials = {{"Brick"}};
    fw::GameObject& empty = world.rt().createObject("Empty");
    auto& r = meshOn(empty, "Sky");
    empty.addComponent<MaterialRandomChanger>();
    world.rt().runFrame(1.0f / 60);
    EXPECT_EQ(r.materials[0].name, "Sky");
}

TEST_F(LookTest, OneColourTintsEveryListedSharedMaterial) {
    fw::GameObject& painter = world.rt().createObject("Painter");
    painter.setActive(false);
    auto* c = painter.addComponent<MeterialcolorChange>();
    c->materials = {{"Brick"}, {"Moss"}};
    // A single colour makes the random draw certain, so exact values can be expected.
    c->Colors = {{fw::Color{0.9f, 0.2f, 0.1f, 1}}};
    fw::GameObject& wall = world.rt().createObject("Wall");
    auto& r = meshOn(wall, "Brick");
    painter.setActive(true);
    world.rt().runFrame(1.0f / 60);
    EXPECT_EQ(tint("Brick"), (fw::Color{0.9f, 0.2f, 0.1f, 1}));
    EXPECT_EQ(tint("Moss"), (fw::Color{0.9f, 0.2f, 0.1f, 1}));
    EXPECT_FALSE(renderer->material("Slate")->hasProperty("_TintColor"))
        << "unlisted materials are left alone";
    EXPECT_EQ(r.drawnMaterial(0).getColor("_TintColor"), (fw::Color{0.9f, 0.2f, 0.1f, 1}))
        << "shared: every user sees it";
}

TEST_F(LookTest, SeveralColoursAreDrawnAfreshForEachMaterial) {
    const fw::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    int differed = 0;
    std::set<float> brickReds;
    for (int i = 0; i < 30; ++i) {
        fw::GameObject& painter = world.rt().createObject("Painter");
        painter.setActive(false);
        auto* c = painter.addComponent<MeterialcolorChange>();
        c->materials = {{"Brick"}, {"Moss"}};
        c->Colors = {{red}, {blue}};
        painter.setActive(true);
        world.rt().runFrame(1.0f / 60);
        // Two independent draws from two colours differ half the time, so 30 rounds without a
        // difference would mean that one draw serves both materials.
        if (!(tint("Brick") == tint("Moss"))) ++differed;
        // The red channel tells the colours apart, 1 for red and 0 for blue, so two distinct
        // values mean that both were drawn.
        brickReds.insert(tint("Brick").r);
    }
    EXPECT_GT(differed, 0);
    EXPECT_EQ(brickReds.size(), 2u) << "both colours come up";
}

TEST_F(LookTest, RandomTextureGoesOnTheRenderersOwnCopyEachActivation) {
    fw::GameObject& a = world.rt().createObject("FlagA");
    auto& ra = meshOn(a, "Slate");
    fw::GameObject& b = world.rt().createObject("FlagB");
    auto& rb = meshOn(b, "Slate");
    fw::GameObject& holder = world.rt().createObject("Picker");
    // Kept inactive until the list and the target are set, because the texture is picked on
    // activation.
    holder.setActive(false);
    auto* c = holder.addComponent<SetRandomTextureToMaterial>();
    c->Tex = {{"MaskA"}, {"MaskB"}};
    c->render = &ra;
    EXPECT_EQ(c->TextureName, "_mask3");
    holder.setActive(true);

    // No frame has run since the activation, so the texture must be in place at once.
    ASSERT_TRUE(ra.hasOwnMaterial());
    const std::string first = ra.material().getTexture("_mask3");
    EXPECT_TRUE(first == "MaskA" || first == "MaskB");
    EXPECT_FALSE(rb.hasOwnMaterial()) << "other renderers of the material keep theirs";
    // An empty name means that no texture is set: the shared material must stay untouched, or
    // FlagB would change too.
    EXPECT_EQ(renderer->material("Slate")->getTexture("_mask3"), "");

    std::set<std::string> seen{first};
    for (int i = 0; i < 30; ++i) {
        // Switching off and on again is what triggers a new draw; with two equally likely
        // textures, 30 repeats all but rule out seeing only one.
        holder.setActive(false);
        holder.setActive(true);
        seen.insert(ra.material().getTexture("_mask3"));
    }
    EXPECT_EQ(seen.size(), 2u) << "drawn again at every activation";
}

TEST_F(LookTest, RandomTextureUsesTheConfiguredPropertyName) {
    fw::GameObject& a = world.rt().createObject("Flag");
    auto& ra = meshOn(a, "Slate");
    fw::GameObject& holder = world.rt().createObject("Picker");
    holder.setActive(false);
    auto* c = holder.addComponent<SetRandomTextureToMaterial>();
    c->Tex = {{"MaskB"}};
    c->render = &ra;
    c->TextureName = "_MainTex";
    holder.setActive(true);
    EXPECT_EQ(ra.material().getTexture("_MainTex"), "MaskB");
    // The configured name replaces the default one, so nothing may be written under the default as
    // well.
    EXPECT_EQ(ra.material().getTexture("_mask3"), "");
}

} // namespace
