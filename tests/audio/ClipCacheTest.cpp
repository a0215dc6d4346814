// Clips kept on disk: a stored clip comes back sample for sample, and anything that does not
// belong to the recipe (another recipe, a damaged or foreign file) is not taken for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "engine/audio/detail/ClipCache.h"
#include "engine/audio/detail/ClipSynth.h"

namespace {

namespace fs = std::filesystem;

// Only the frequency varies, so two beeps share their name and length and differ in nothing but
// the pitch of their one note.
fw::ClipRecipe beep(float hz = 440) {
    fw::ClipRecipe r;
    r.name = "Beep/1"; // a name that is no file name as it stands
    r.length = 0.05;
    fw::LayerRecipe l;
    l.notes.push_back({0, 0.04, {hz}, 1});
    r.layers.push_back(l);
    return r;
}

class ClipCacheTest : public ::testing::Test {
  protected:
    ClipCacheTest() : folder(fs::temp_directory_path() / ("fw-clipcache-" + std::to_string(::getpid()))) {
        // Clears what an earlier process with the same id may have left. The folder is not made
        // again, so the first store has to work without one.
        fs::remove_all(folder);
    }
    ~ClipCacheTest() override { fs::remove_all(folder); }
    // Takes the first entry it meets, so it names the stored clip only while the folder holds one
    // file. The folder must exist, as the iterator throws otherwise; an empty folder gives an
    // empty path.
    fs::path onlyFile() const {
        for (const auto& e : fs::directory_iterator(folder))
            return e.path();
        return {};
    }
    fs::path folder;
};

TEST_F(ClipCacheTest, AStoredClipComesBackAsMade) {
    const fw::ClipRecipe r = beep();
    const fw::AudioClip made = fw::synthesize(r);
    EXPECT_FALSE(fw::loadCachedClip(folder, r)) << "nothing stored yet";
    ASSERT_TRUE(fw::storeCachedClip(folder, r, made));
    const auto back = fw::loadCachedClip(folder, r);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->samples, made.samples);
    EXPECT_EQ(back->sampleRate, made.sampleRate);
    EXPECT_EQ(back->channels, made.channels);
    EXPECT_EQ(back->loopable, made.loopable);
    EXPECT_EQ(onlyFile().parent_path(), folder) << "the name cannot lead out of the folder";
    // Its format and length alone, from the header.
    const auto outline = fw::loadCachedClip(folder, r, false);
    ASSERT_TRUE(outline);
    EXPECT_TRUE(outline->samples.empty());
    // The outline has no samples to count, so it has to carry its frame count separately.
    EXPECT_EQ(outline->frames(), made.frames());
    EXPECT_EQ(outline->sampleRate, made.sampleRate);
    EXPECT_EQ(outline->loopable, made.loopable);
}

TEST_F(ClipCacheTest, FilesThatDoNotBelongToTheRecipeAreNotTaken) {
    const fw::ClipRecipe r = beep();
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
    };
    const Case cases[] = {
        {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 4); }},
        {"with bytes after the samples", [](const fs::path& f) { std::ofstream(f, std::ios::app) << "x"; }},
        {"not a clip file", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "hello"; }},
        {"empty", [](const fs::path& f) { std::ofstream(f, std::ios::trunc); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(fw::storeCachedClip(folder, r, fw::synthesize(r)));
        // Each temporary stream closes at the end of its statement, so the damage is on disk
        // before the loads below.
        c.spoil(onlyFile());
        EXPECT_FALSE(fw::loadCachedClip(folder, r));
        // The first two cases change only the end of the file, so reading the header alone must
        // still notice a wrong file size.
        EXPECT_FALSE(fw::loadCachedClip(folder, r, false)) << "nor its length alone";
        // Leaves the next pass a single file for onlyFile() to find.
        fs::remove_all(folder);
    }
    ASSERT_TRUE(fw::storeCachedClip(folder, r, fw::synthesize(r)));
    // The folder holds the 440 Hz clip; the 880 Hz recipe matches it in name and length, so only
    // the recipe's content can tell them apart.
    EXPECT_FALSE(fw::loadCachedClip(folder, beep(880))) << "another recipe of the same name";
    EXPECT_NE(fw::recipeFingerprint(beep(440)), fw::recipeFingerprint(beep(880)));
}

} // namespace
