// The game's sound in its real scenes: the stored music and effects volumes in every scene that
// plays sound, the mute across scene loads with the ride's sound buttons showing it, and the
// ride's own loops sounding only while the rider rides.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/audio/LoopSounds.h"
#include "game/audio/SoundController.h"
#include "game/core/ToviEvents.h"
#include "support/WholeGame.h"

namespace {

/// The game with its sound controllers' sources at hand.
class GameScenes : public testsupport::WholeGame {
  protected:
    // Searched again on each call rather than kept in the fixture, as enter() loads another scene
    // between calls and the pointers from the scene before must not be used after it.
    std::vector<fw::AudioSource*> sources() {
        std::vector<fw::AudioSource*> out;
        for (auto* sc : rt.findObjectsOfType<SoundController>())
            for (auto* s : sc->gameObject().getComponentsInChildren<fw::AudioSource>(true))
                out.push_back(s);
        return out;
    }
    // Answers for the first source whose object bears the name. A missing loop adds a failure
    // besides returning false, so a step that expects silence cannot pass just because the loop is
    // not there.
    bool loopPlaying(const char* name) {
        for (fw::AudioSource* s : sources())
            if (s->gameObject().name() == name) return s->isPlaying();
        ADD_FAILURE() << "no loop " << name;
        return false;
    }
};

TEST_F(GameScenes, EverySceneWithSoundTakesTheStoredVolumesMusicForMusicEffectsForTheRest) {
    // The two volumes differ so that a source on the wrong one shows: 30 must come out as a mix of
    // 0.3 and 70 as 0.7. They are stored before the first scene is entered, so the scenes have to
    // read them from the store.
    rt.prefs().setInt(SoundController::kMusicVolumeKey, 30);
    rt.prefs().setInt(SoundController::kSoundVolumeKey, 70);
    int scenesWithSound = 0;
    for (const std::string& scene : rt.scenes().buildList()) {
        enter(scene);
        const std::vector<fw::AudioSource*> all = sources();
        // The bool adds 0 or 1. A scene without sources is passed over, not failed.
        scenesWithSound += !all.empty();
        int music = 0;
        for (fw::AudioSource* s : all) {
            const bool isMusic = LoopSounds::isMusic(s->gameObject().name());
            music += isMusic;
            EXPECT_FLOAT_EQ(s->mix(), isMusic ? 0.3f : 0.7f) << scene << ": " << s->gameObject().path();
        }
        if (!all.empty()) {
            EXPECT_EQ(music, 6) << scene << ": the menus' pad and the five tracks";
        }
    }
    // Without this count the test would pass even if no scene had a source, as the checks above
    // would then never run.
    EXPECT_GE(scenesWithSound, 2) << "the home scene and the ride at least";
}

TEST_F(GameScenes, TheMuteHoldsInEverySceneAndTheRidesButtonsShowIt) {
    const std::string on = "Ingame_UI/HUD/SoundON", off = "Ingame_UI/HUD/SoundOFF";
    enter("GamePlay");
    // Space starts the ride, and the HUD's sound buttons are looked at only after it.
    key(fw::Key::Space);
    ASSERT_TRUE(shown(off));
    // The button on show is the one that can be pressed: SoundOFF while sound is on, SoundON while
    // it is off. Pressing one has to swap them.
    press("SoundOFF");
    EXPECT_TRUE(SoundController::IsMuted(rt));
    EXPECT_TRUE(shown(on));

    // Only the stored state is read on this round through the scenes. What the buttons show is
    // checked below, in a newly entered ride.
    for (const std::string& scene : rt.scenes().buildList()) {
        enter(scene);
        EXPECT_TRUE(SoundController::IsMuted(rt)) << scene;
    }
    enter("GamePlay");
    key(fw::Key::Space);
    EXPECT_TRUE(shown(on)) << "the button that turns sound on, as sound is off";
    EXPECT_FALSE(shown(off));
    press("SoundON");
    EXPECT_FALSE(SoundController::IsMuted(rt)) << "one press brings it back";
    EXPECT_TRUE(shown(off));

    // Muted, then the ride restarted from the pause menu.
    press("SoundOFF");
    press("Pause");
    press("Restart");
    // The restart gets two frames to take effect before the new ride's state and buttons are read.
    frames(2);
    EXPECT_TRUE(SoundController::IsMuted(rt));
    EXPECT_TRUE(shown(on)) << "the restarted ride shows the sound as off";
    press("SoundON");
    EXPECT_FALSE(SoundController::IsMuted(rt));
    EXPECT_TRUE(shown(off));
}

TEST_F(GameScenes, TheRidesLoopsSoundOnlyWhileTheRiderRides) {
    enter("GamePlay");
    struct Step {
        const char* what;
        std::function<void()> act;
        bool sounding;
    };
    // The steps run in this order in one scene, each from the state the last one left: Resume
    // needs the pause before it, and WatchVideo needs the crash and its offer. A step moved or
    // added in between changes what the later ones test.
    const std::vector<Step> steps = {
        {"waiting for the first touch", [] {}, false},
        {"riding", [&] { key(fw::Key::Space); }, true},
        {"paused", [&] { press("Pause"); }, false},
        {"resumed", [&] { press("Resume"); }, true},
        {"crashed, waiting to come back",
         [&] {
             // The crash is raised as an event, so the test does not have to steer the rider into
             // one.
             ToviEvents::OnGameEnd.raise();
             frames(2);
         },
         false},
        {"still waiting under the offer", [&] { frames(3 * 60); }, false},
        {"back after a watched video",
         [&] {
             press("WatchVideo"); // the stand-in's video, then its report
             frames(4 * 60);
         },
         true},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(loopPlaying(LoopSounds::CyclePedaling), s.sounding) << s.what;
        EXPECT_EQ(loopPlaying(LoopSounds::gameplayBg), s.sounding) << s.what;
    }
}

} // namespace
