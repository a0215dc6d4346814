// The engine's and the game's folders stand in layers (tests/layering/Layers.cpp writes them
// down), and every include runs downwards to another folder's public headers: a folder that
// includes one above it, the engine including the game, or anyone reaching into another folder's
// detail/ fails here with the file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "layering/Layers.h"
#include "support/TempAssets.h"

namespace {

namespace fs = std::filesystem;
using layering::freewheelLayers;
using layering::includesUnder;
using layering::layeringFaults;

fs::path sourceRoot() {
    return fs::path(FREEWHEEL_ASSETS).parent_path();
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines)
        all += l + "\n";
    return all;
}

TEST(Layers, EveryFolderHasALayer) {
    const auto& order = freewheelLayers();
    for (const auto& [top, list] : {std::pair{"engine", &order.engine}, std::pair{"game", &order.game}})
        for (const auto& e : fs::directory_iterator(sourceRoot() / top))
            if (e.is_directory()) {
                const std::string name = e.path().filename().string();
                EXPECT_NE(std::find(list->begin(), list->end(), name), list->end()) << top << "/" << name;
            }
}

TEST(Layers, TheSourcesIncludeDownwardsOnly) {
    const auto includes = includesUnder(sourceRoot());
    EXPECT_GT(includes.size(), 1000u) << "the sources were not found under " << sourceRoot();
    const auto faults = layeringFaults(includes, freewheelLayers());
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// A small tree in a temporary folder, one file per case, so that the scan and the check are
// both exercised: each include either passes or fails with the reason given.
TEST(Layers, AFixtureTreeFailsOnEveryUpwardOrPrivateInclude) {
    const layering::LayerOrder order{{"math", "scene", "physics", "render"}, {"core", "hud", "menus"}};
    struct Case {
        const char* file;
        const char* target;
        const char* fault; // "" when the include is sound
    };
    const Case cases[] = {
        {"engine/scene/Runtime.h", "engine/math/Math.h", ""},
        {"engine/scene/Runtime.cpp", "engine/scene/detail/Frame.h", ""},
        {"engine/physics/World.cpp", "engine/scene/Runtime.h", ""},
        {"engine/math/Math.h", "engine/scene/Runtime.h", "engine/scene stands above engine/math"},
        {"engine/physics/Body.h", "engine/render/Mesh.h", "engine/render stands above engine/physics"},
        {"engine/render/Mesh.cpp", "engine/physics/detail/Solver.h", "private to engine/physics"},
        {"engine/scene/Component.h", "game/core/Tovi.h", "the engine knows nothing of the game"},
        {"engine/audio/Clip.h", "engine/math/Math.h", "engine/audio has no layer"},
        {"engine/scene/Handles.h", "engine//physics/World.h", "engine/physics stands above engine/scene"},
        {"game/hud/Card.cpp", "engine/render/Mesh.h", ""},
        {"game/hud/Card.cpp", "game/core/Tovi.h", ""},
        {"game/hud/Card.h", "engine/physics/detail/Solver.h", "private to engine/physics"},
        {"game/core/Tovi.h", "game/hud/Card.h", "game/hud stands above game/core"},
        {"game/hud/Card.cpp", "game/menus/Wallet.h", "game/menus stands above game/hud"},
        {"game/ride/Rider.cpp", "game/core/Tovi.h", "game/ride has no layer"},
        {"game/GameSetup.cpp", "game/menus/Wallet.h", ""},
    };
    // Each file holds the includes of its cases, one a line, below a comment.
    testsupport::TempAssets tree;
    std::map<std::string, std::string> files;
    std::vector<int> lines;
    for (const Case& c : cases) {
        std::string& text = files[c.file];
        if (text.empty()) text = "// a case\n";
        text += std::string("#include \"") + c.target + "\"\n";
        lines.push_back(static_cast<int>(std::count(text.begin(), text.end(), '\n')));
    }
    for (const auto& [file, text] : files)
        tree.write(file, text);

    const auto includes = includesUnder(tree.path());
    ASSERT_EQ(includes.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.file) + " -> " + c.target);
        const auto found = std::find_if(includes.begin(), includes.end(), [&](const layering::Include& inc) {
            return inc.file == c.file && inc.target == c.target;
        });
        ASSERT_NE(found, includes.end());
        EXPECT_EQ(found->line, lines[i]);
        const auto faults = layeringFaults({*found}, order);
        if (*c.fault == '\0') {
            EXPECT_TRUE(faults.empty()) << joined(faults);
        } else {
            ASSERT_EQ(faults.size(), 1u) << joined(faults);
            EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
            const std::string at = std::string(c.file) + ":" + std::to_string(lines[i]) + " includes ";
            EXPECT_EQ(faults[0].rfind(at, 0), 0u) << faults[0];
        }
    }
    // The whole tree at once: every faulty case, and nothing else.
    const auto all = layeringFaults(includes, order);
    EXPECT_EQ(all.size(),
              static_cast<std::size_t>(std::count_if(std::begin(cases), std::end(cases),
                                                     [](const Case& c) { return *c.fault != '\0'; })));
}

} // namespace
