// The scenes and templates are written by the generators (tools/make_*.py and the make_*.py
// beside some assets): an asset edited by hand, or a generator changed and not run, shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = FREEWHEEL_ASSETS;
const fs::path kRoot = kAssets.parent_path();

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Every file under dir, as paths relative to it.
std::set<fs::path> filesUnder(const fs::path& dir) {
    std::set<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files.insert(fs::relative(e.path(), dir));
    return files;
}

/// The generators, relative to the repository root, in a fixed order.
std::vector<fs::path> generators() {
    std::vector<fs::path> found;
    for (const fs::path& dir : {kRoot / "tools", kAssets})
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (e.is_regular_file() && name.starts_with("make_") && e.path().extension() == ".py")
                found.push_back(fs::relative(e.path(), kRoot));
        }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(Generators, RewriteTheCheckedInAssetsExactly) {
    // The generators write beside themselves (into ../assets), so they run on a copy of the
    // tools and the assets; the ones that read other assets read the checked-in copies.
    const fs::path dir = fs::temp_directory_path() / ("generators-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(kRoot / "tools", dir / "tools", fs::copy_options::recursive);
    fs::copy(kAssets, dir / "assets", fs::copy_options::recursive);

    const std::vector<fs::path> scripts = generators();
    ASSERT_GE(scripts.size(), 7u) << "the generators were not found";
    for (const fs::path& script : scripts) {
        const std::string cmd = "cd " + dir.string() + " && python3 " + script.string() + " >" +
                                (dir / "out.txt").string() + " 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << script << " failed:\n" << contents(dir / "out.txt");
    }
    fs::remove(dir / "out.txt");

    const std::set<fs::path> checkedIn = filesUnder(kAssets), generated = filesUnder(dir / "assets");
    for (const fs::path& f : generated) {
        if (!checkedIn.contains(f)) {
            ADD_FAILURE() << "a generator writes assets/" << f.string() << ", which is not checked in";
            continue;
        }
        EXPECT_TRUE(contents(dir / "assets" / f) == contents(kAssets / f))
            << "assets/" << f.string() << " differs from what its generator writes now (see "
            << (dir / "assets" / f).string() << "): run the generator, or change it rather than the asset";
    }
    for (const fs::path& f : checkedIn)
        EXPECT_TRUE(generated.contains(f))
            << "a generator removed assets/" << f.string() << " (a stale output?)";
    if (!HasFailure()) fs::remove_all(dir);
}

} // namespace
