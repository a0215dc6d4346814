// Materials: the library's file, shared materials and each renderer's own copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RenderFixture.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/SceneFile.h"

using fw::Color;

namespace {

// One small document covers every kind of field a material entry can hold, so a field the reader
// stops filling shows up here as a wrong value, not as an error.
TEST(MaterialLibrary, ReadsColoursTexturesAndFlags) {
    fw::MaterialLibrary lib;
    // The second argument is the name that error messages carry. Nothing is read from disk here.
    lib.loadJson(nlohmann::json::parse(R"({
        "textures": { "Dots": { "kind": "checker", "size": 8, "cells": 2, "colors": [[1, 0, 0], [0, 0, 1, 1]] } },
        "materials": { "Bike": { "color": [0.5, 0.5, 0.5, 1], "texture": "Dots", "colors": { "_TintColor": [1, 0, 0, 1] },
                                 "textures": { "_mask3": "Dots" }, "floats": { "_Gloss": 0.25 }, "tiling": [2, 3],
                                 "transparent": true, "flat": false, "castShadows": false } } })"),
                 "test.json");
    auto m = lib.find("Bike");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(m->getColor("_TintColor"), (Color{1, 0, 0, 1}));
    EXPECT_EQ(m->mainTexture(), "Dots");
    EXPECT_EQ(m->getTexture("_mask3"), "Dots");
    EXPECT_FLOAT_EQ(m->getFloat("_Gloss"), 0.25f);
    EXPECT_EQ(m->tiling, fw::Vec2(2, 3));
    EXPECT_TRUE(m->transparent);
    EXPECT_FALSE(m->flat);
    EXPECT_FALSE(m->castShadows);
    // A colour property the material lacks reads as white; a texture property as none.
    EXPECT_EQ(m->getColor("_Other"), Color{});
    EXPECT_EQ(m->getTexture("_Other"), "");

    const fw::Image* dots = lib.image("Dots");
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->width, 8);
    // The first checker colour is written with three numbers, and a missing alpha reads as 1.
    EXPECT_EQ(dots->at(0, 0), (Color{1, 0, 0, 1}));
    // With 8 pixels split into 2 cells each cell is 4 pixels wide, so x = 4 is the first pixel of
    // the second colour.
    EXPECT_EQ(dots->at(4, 0), (Color{0, 0, 1, 1}));
    // An unknown name gives null instead of throwing, so callers have to check the result.
    EXPECT_EQ(lib.image("Nothing"), nullptr);
}

TEST(MaterialLibrary, BadFilesNameTheFileTheEntryAndTheField) {
    struct Case {
        const char* what;
        const char* json;
        // Only a part of the error text is compared, so the wording around it may change without
        // breaking the case.
        const char* message;
    };
    // Each entry is wrong in one way only, so the expected message can come from just that
    // mistake.
    const std::vector<Case> cases{
        {"unknown section", R"({"shaders": {}})", "unknown section \"shaders\""},
        {"bad colour", R"({"materials": {"A": {"color": [1, 0]}}})", "material A.color"},
        {"colour of text", R"({"materials": {"A": {"colors": {"_TintColor": ["red", 0, 0]}}}})",
         "A.colors._TintColor"},
        {"unknown field", R"({"materials": {"A": {"shine": 1}}})", "material A: unknown field \"shine\""},
        {"missing texture", R"({"materials": {"A": {"textures": {"_mask3": "Nope"}}}})",
         "A._mask3: no texture named \"Nope\""},
        {"bad flag", R"({"materials": {"A": {"flat": 1}}})", "A.flat"},
        {"unknown kind", R"({"textures": {"T": {"kind": "plasma"}}})", "texture T: unknown kind \"plasma\""},
        {"bad size", R"({"textures": {"T": {"kind": "solid", "size": 0}}})", "T.size"},
    };
    for (const Case& c : cases) {
        // A new library for each case keeps entries taken in before an error from reaching the
        // next one.
        fw::MaterialLibrary lib;
        try {
            lib.loadJson(nlohmann::json::parse(c.json), "test.json");
            // Reached only when the bad document loads. The failure is recorded without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const fw::LoadError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(c.message), std::string::npos) << c.what << ": " << msg;
            EXPECT_NE(msg.find("test.json"), std::string::npos) << c.what << ": " << msg;
        }
    }
}

TEST(MaterialLibrary, ABrokenFileStopsTheSetUpNamingTheFile) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "fw_render_badmaterials";
    std::filesystem::create_directories(dir / "materials");
    for (const char* file : {"materials.json", "meshes.json"}) {
        // The first round leaves a broken materials.json behind. Without this removal it would
        // still lie there in the second round, and the error could name it instead of meshes.json.
        std::filesystem::remove(dir / "materials" / "materials.json");
        { std::ofstream(dir / "materials" / file) << "{ not json"; }
        // The stream above is a temporary, closed at the end of its own statement, so the broken
        // text is on disk before the runtime is pointed at the folder.
        fw::Runtime rt(dir.string());
        rt.log().setEcho(false);
        fw::registerRenderComponents(rt.classes());
        try {
            fw::installRenderer(rt, {});
            ADD_FAILURE() << file << ": accepted";
        } catch (const fw::LoadError& e) {
            // The file name and the complaint must stand together, as in "meshes.json: not valid
            // JSON", so a message naming some other file does not pass.
            EXPECT_NE(std::string(e.what()).find(std::string(file) + ": not valid JSON"), std::string::npos)
                << e.what();
        }
    }
}

TEST(MaterialLibrary, TexturesWithoutARecipeArePngFilesAndBadOnesAreToldOnce) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "fw_render_textures";
    std::filesystem::create_directories(dir);
    // The colours change down the picture, so reading row 0 and row 7 later also catches a loader
    // that turns the rows upside down.
    ASSERT_TRUE(fw::writePng(dir / "Stripe.png", fw::makeStripesImage(8, 2, {1, 0, 0, 1}, {0, 1, 0, 1})));
    { std::ofstream(dir / "Broken.png") << "not a picture"; }
    fw::MaterialLibrary lib;
    // No materials file of this name is written, so the load must accept its absence and still
    // look for PNG files in the folder given second.
    lib.load(dir / "no-materials.json", dir);
    EXPECT_TRUE(lib.hasTexture("Stripe"));
    EXPECT_FALSE(lib.hasTexture("Missing"));
    const fw::Image* stripe = lib.image("Stripe");
    ASSERT_NE(stripe, nullptr);
    EXPECT_EQ(stripe->at(0, 0), (Color{1, 0, 0, 1}));
    EXPECT_EQ(stripe->at(0, 7), (Color{0, 1, 0, 1}));

    // Asked for twice on purpose: a file that cannot be decoded gives null both times, but the
    // second request must not add a second problem to the list counted below.
    EXPECT_EQ(lib.image("Broken"), nullptr);
    EXPECT_EQ(lib.image("Broken"), nullptr);
    const auto problems = lib.takeProblems();
    // The assert guards the access to problems[0], which would be out of range if nothing had been
    // recorded.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Broken.png"), std::string::npos) << problems[0];
}

TEST(MaterialLibrary, PicturesMadeAheadEqualThoseMadeOnDemandAndAddedOnesStay) {
    // "Noise" depends on its seed, which makes it the strictest of the three: two libraries agree
    // on it only if the recipe alone decides each pixel.
    const auto doc = nlohmann::json::parse(R"({ "textures": {
        "Noise": { "kind": "noise", "size": 32, "scale": 4, "seed": 7, "colors": [[1, 0, 0], [0, 0, 1]] },
        "Dots": { "kind": "checker", "size": 8, "cells": 2 },
        "Mine": { "kind": "solid", "size": 4 } } })");
    // One library makes its pictures when asked, the other is told to prepare them first. Both
    // read the same document, so any difference comes from the way they were made.
    fw::MaterialLibrary onDemand, ahead;
    onDemand.loadJson(doc, "test.json");
    ahead.loadJson(doc, "test.json");
    ahead.addImage("Mine", fw::makeSolidImage(2, 2, {0, 1, 0, 1})); // before the thread's pictures arrive
    ahead.prepareImages();
    for (const char* name : {"Noise", "Dots"}) {
        const fw::Image* a = ahead.image(name);
        const fw::Image* b = onDemand.image(name);
        // Both pointers are checked before use, since a picture that failed to arrive would be
        // null.
        ASSERT_TRUE(a && b) << name;
        EXPECT_EQ(a->width, b->width) << name;
        EXPECT_EQ(a->rgba, b->rgba) << name;
    }
    const fw::Image* mine = ahead.image("Mine");
    ASSERT_NE(mine, nullptr);
    // The recipe for "Mine" asks for 4 pixels and the added picture has 2, so the width alone
    // tells which of them won.
    EXPECT_EQ(mine->width, 2);
    EXPECT_EQ(mine->at(0, 0), (Color{0, 1, 0, 1}));
    EXPECT_EQ(ahead.image("Nothing"), nullptr);
    // The request for "Nothing" just above must not count as a problem either: an unknown name is
    // answered with null and no report.
    EXPECT_TRUE(ahead.takeProblems().empty());
}

TEST(MaterialLibrary, TheShippedFileLoads) {
    // The fixture's runtime is rooted at the real assets folder, so these names come from the
    // files the game ships, and renaming one there breaks this test.
    RenderWorld w(false);
    for (const char* name : {"Grass", "Track", "CycleRed", "Tyre", "Coin", "Water"})
        EXPECT_TRUE(w.renderer->materials().hasMaterial(name)) << name;
    EXPECT_EQ(w.renderer->material("CycleBlue")->getTexture("_mask3"), "MaskFull");
    // Asked through the runtime's asset store and not the renderer's library, so the store has to
    // know the renderer's textures and meshes too.
    EXPECT_TRUE(w.rt.assets().assetExists(fw::AssetKind::Texture, "MaskStripes"));
    EXPECT_FALSE(w.rt.assets().assetExists(fw::AssetKind::Texture, "NoSuchTexture"));
    EXPECT_TRUE(w.rt.assets().assetExists(fw::AssetKind::Mesh, "Bicycle"));
}

// ---- renderers and their own copies --------------------------------------------------------

class RendererMaterials : public ::testing::Test {
  protected:
    // The member w is built before this body runs. GoogleTest makes a new fixture for each test,
    // so a change to "Paint" in one test never reaches the next.
    RendererMaterials() {
        w.addMaterial("Paint", {0.2f, 0.4f, 0.6f, 1});
        w.addMaterial("Chrome", {0.9f, 0.9f, 0.9f, 1});
    }
    RenderWorld w{false};
};

TEST_F(RendererMaterials, AWriteChangesOnlyThatRenderersCopy) {
    fw::MeshRenderer& a = w.shape("A", "Box", "Paint", {0, 0, 0});
    fw::MeshRenderer& b = w.shape("B", "Box", "Paint", {2, 0, 0});
    EXPECT_FALSE(a.hasOwnMaterial());
    // The first write is what gives a its own copy. The second write, to the texture, must land in
    // that same copy.
    a.setColor("_TintColor", {1, 0, 0, 1});
    a.setTexture("_mask3", "MaskStripes");

    EXPECT_TRUE(a.hasOwnMaterial());
    EXPECT_EQ(a.drawnMaterial(0).getColor("_TintColor"), (Color{1, 0, 0, 1}));
    EXPECT_EQ(a.drawnMaterial(0).getTexture("_mask3"), "MaskStripes");
    EXPECT_EQ(a.drawnMaterial(0).color(), (Color{0.2f, 0.4f, 0.6f, 1}))
        << "the copy starts as the shared material";
    EXPECT_FALSE(b.hasOwnMaterial());
    EXPECT_FALSE(b.drawnMaterial(0).hasProperty("_TintColor"));
    // The library's material is checked as well as b, because a write that leaked into it would
    // show on renderers created later.
    EXPECT_FALSE(w.renderer->material("Paint")->hasProperty("_TintColor"));
    EXPECT_EQ(&a.material(), &a.material()) << "one copy, made once";
}

TEST_F(RendererMaterials, ASharedMaterialChangeShowsOnEveryRendererWithoutACopy) {
    fw::MeshRenderer& a = w.shape("A", "Box", "Paint", {0, 0, 0});
    fw::MeshRenderer& b = w.shape("B", "Box", "Paint", {2, 0, 0});
    // This write must come before the shared change. Made afterwards, b's copy would start with
    // the new tint and the last check on b would fail.
    b.setColor("_Color", {0, 1, 0, 1});
    w.renderer->material("Paint")->setColor("_TintColor", {0, 0, 1, 1});
    EXPECT_EQ(a.getColor("_TintColor"), (Color{0, 0, 1, 1}));
    EXPECT_FALSE(b.drawnMaterial(0).hasProperty("_TintColor")) << "b's copy was made before the change";
    // Pointers are compared, not values: reading through a must hand out the library's own object,
    // or later changes to it would not show.
    EXPECT_EQ(a.sharedMaterial().get(), w.renderer->material("Paint").get());
}

TEST_F(RendererMaterials, AssigningAMaterialDropsTheCopy) {
    fw::MeshRenderer& a = w.shape("A", "Box", "Paint", {0, 0, 0});
    a.setColor("_Color", {1, 0, 0, 1});
    a.setMaterial("Chrome");
    EXPECT_FALSE(a.hasOwnMaterial());
    // Chrome's 0.9 grey shows that neither the old material nor the red written to the dropped
    // copy survives.
    EXPECT_EQ(a.drawnMaterial(0).color(), (Color{0.9f, 0.9f, 0.9f, 1}));
    EXPECT_EQ(a.materials[0].name, "Chrome");

    // Changing the field (a scene file, a copy, game code) means the new name's material too.
    a.setColor("_Color", {1, 0, 0, 1});
    // The name is assigned straight to the field with no call on the renderer, so the renderer has
    // to notice the change when it is next asked for a material.
    a.materials[0].name = "Paint";
    EXPECT_FALSE(a.hasOwnMaterial());
    EXPECT_EQ(a.drawnMaterial(0).color(), (Color{0.2f, 0.4f, 0.6f, 1}));
}

TEST_F(RendererMaterials, SlotsBeyondTheListUseTheLastMaterial) {
    fw::MeshRenderer& a = w.shape("A", "Bicycle", "Paint", {0, 0, 0});
    // Assigning slot 1 makes the list two entries long. Slot 3 has no entry, so it falls back to
    // the last one, index 1.
    a.setMaterial("Chrome", 1);
    EXPECT_EQ(a.drawnMaterial(0).name, "Paint");
    EXPECT_EQ(a.drawnMaterial(1).name, "Chrome");
    EXPECT_EQ(a.drawnMaterial(3).name, "Chrome");
    a.setColor("_Color", {1, 0, 0, 1}, 3);
    EXPECT_TRUE(a.hasOwnMaterial(1)) << "slot 3 draws with slot 1's entry, so it shares its copy";
}

TEST(RendererWithoutRenderer, StillHasMaterialsToReadAndWrite) {
    // installRenderer is never called here, so no material library exists to look names up in.
    fw::Runtime rt;
    rt.log().setEcho(false);
    fw::registerRenderComponents(rt.classes());
    auto* r = rt.createObject("Box").addComponent<fw::MeshRenderer>();
    // The name cannot be resolved to anything, yet the renderer must still supply a material that
    // keeps the colour written next.
    r->setMaterial("Anything");
    r->setColor("_TintColor", {1, 0, 0, 1});
    EXPECT_EQ(r->getColor("_TintColor"), (Color{1, 0, 0, 1}));
    EXPECT_EQ(r->meshData(), nullptr) << "no renderer, no meshes";
}

} // namespace
