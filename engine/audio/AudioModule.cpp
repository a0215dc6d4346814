/*
 * Connects audio to a runtime: it registers the source component and adds the AudioSystem with its
 * clip library. Installing looks for an existing system first, so a repeated call returns that one
 * and leaves its clips and name check as they are.
 */
#include "engine/audio/AudioModule.h"

#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/Runtime.h"

namespace fw {

void registerAudioComponents(ClassRegistry& classes) {
    classes.add<AudioSource>("AudioSource");
}

AudioSystem* audioOf(Runtime& rt) {
    return rt.system<AudioSystem>();
}

AudioSystem& installAudio(Runtime& rt) {
    if (AudioSystem* a = audioOf(rt)) return *a;
    // The asset folder decides what plays: a folder without a clips file has no clips.
    const std::filesystem::path file = rt.assets().path("audio/clips.json");
    std::shared_ptr<const ClipLibrary> clips;
    if (std::filesystem::exists(file))
        clips = ClipLibrary::shared(file);
    else
        rt.log().write("Audio: no clips file at " + file.string() + "; no clip can be played");
    auto& a = static_cast<AudioSystem&>(rt.addSystem(std::make_unique<AudioSystem>(rt, clips)));
    // The check holds its own share of the library, so it does not depend on the system staying
    // alive. Without a library it refuses every name.
    auto lib = clips;
    rt.assets().setAssetCheck(AssetKind::AudioClip,
                              [lib](std::string_view name) { return lib && lib->has(name); });
    return a;
}

} // namespace fw
