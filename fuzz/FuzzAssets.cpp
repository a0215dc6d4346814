// Asset files of every kind, read as the game reads them. The first byte picks the kind; the
// rest is the file (a scene may also be played for a few frames). Any outcome but a LoadError or success is a
// finding (a crash, a sanitizer report, a leak, another exception, a run past libFuzzer's time or memory
// limit).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/audio/detail/ClipLibrary.h"
#include "engine/audio/detail/ClipSynth.h"
#include "engine/program/Platform.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/JsonFile.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshLibrary.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneFile.h"
#include "game/GameSetup.h"

namespace {

const fw::ClassRegistry& classes() {
    static const fw::ClassRegistry registry = [] {
        fw::ClassRegistry r;
        fw::registerPlatformComponents(r);
        registerGameComponents(r);
        return r;
    }();
    return registry;
}

// A scratch copy of the shipped assets, so that scenes can name their templates, materials and sounds.
const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        auto d =
            std::filesystem::temp_directory_path() / ("freewheel-fuzz-assets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::filesystem::copy(FREEWHEEL_ASSETS, d,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::skip_existing);
        return d;
    }();
    return dir;
}

void readScene(std::string_view text, bool asTemplate) {
    // Kept across inputs: the shipped templates are read once, as a running game reads them.
    static fw::AssetStore store(scratch());
    fw::SceneData data;
    fw::readObjectText(text, asTemplate ? "templates/Fuzz.json" : "scenes/Fuzz.json", data, classes(), store);
}

// A scene that passed its checks is made and played for a few frames in a runtime of its own,
// as the program would run it headless.
void playScene(std::string_view text) {
    fw::Runtime rt(scratch().string());
    rt.setHeadless(true);
    rt.log().setEcho(false);
    fw::registerPlatformComponents(rt.classes());
    registerGameComponents(rt.classes());
    fw::installPlatform(rt, fw::PlatformOptions{true, false, false});
    fw::SceneData data;
    fw::readObjectText(text, "scenes/Fuzz.json", data, rt.classes(), rt.assets());
    fw::instantiateFile(rt, data, nullptr);
    for (int frame = 0; frame < 3; ++frame)
        rt.runFrame(1.0f / 60.0f);
}

void readBuildList(std::string_view text) {
    std::ofstream(scratch() / "build.json", std::ios::binary | std::ios::trunc)
        .write(text.data(), std::streamsize(text.size()));
    fw::AssetStore(scratch()).readBuildList();
}

void readMaterials(std::string_view text) {
    fw::MaterialLibrary lib;
    lib.loadJson(fw::parseJsonText(text, "materials.json"), "materials.json");
    for (const auto& name : lib.materialNames())
        for (const auto& [property, texture] : lib.find(name)->textures())
            lib.image(texture);
}

void readMeshes(std::string_view text) {
    fw::MeshLibrary lib;
    const auto doc = fw::parseJsonText(text, "meshes.json");
    lib.loadJson(doc, "meshes.json");
    for (const auto& [name, m] : doc["meshes"].items()) {
        lib.find(name);
        lib.find(name, fw::MeshDetail::Low);
    }
}

void readClips(std::string_view text) {
    const auto lib = fw::ClipLibrary::fromJson(fw::parseJsonText(text, "clips.json"), "clips.json");
    // Making a clip costs time in proportion to its length; short ones are made in full.
    for (const auto& name : lib.names()) {
        const fw::ClipRecipe* r = lib.recipe(name);
        double end = r->length;
        for (const auto& layer : r->layers)
            for (const auto& note : layer.notes)
                end = std::max(end, note.start + note.length + layer.release);
        if (end <= 0.5) lib.clip(name);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 7) {
        case 0:
            readScene(text, false);
            break;
        case 1:
            readScene(text, true);
            break;
        case 2:
            readBuildList(text);
            break;
        case 3:
            readMaterials(text);
            break;
        case 4:
            readMeshes(text);
            break;
        case 5:
            readClips(text);
            break;
        case 6:
            playScene(text);
            break;
        }
    } catch (const fw::LoadError&) {
    }
    return 0;
}
