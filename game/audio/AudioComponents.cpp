/*
 * Binds the two audio classes to scene-file names, each spelled the same as its class.
 */
#include "game/audio/AudioComponents.h"

#include "engine/reflect/ClassRegistry.h"
#include "game/audio/BgMusicHandler.h"
#include "game/audio/SoundController.h"

void registerAudioGameComponents(fw::ClassRegistry& classes) {
    classes.add<SoundController>("SoundController");
    classes.add<BgMusicHandler>("BgMusicHandler");
}
