// The sound controller: its pool and loops, which table entries a name plays, where each sound
// goes, the loops by name and the global mute.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/detail/ClipLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/audio/AudioComponents.h"
#include "game/audio/LoopSounds.h"
#include "game/audio/SingleShotSounds.h"
#include "game/audio/SoundController.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Drives the sound controller through the static sound events and reads the result from its audio
// sources and from the audio system's voice count. Most tests use short synthetic clips of known
// length and build the controller on an inactive object, so that its table, pool and loops can be
// filled in before activation sets it up. Frames then move time forward, so the end of a clip can
// be worked out from a frame count. The last test loads the game's own controller template instead
// and checks its names and clips.
constexpr float kFrame = 1.0f / 60.0f;

// A second of sine for each name; loops where asked.
std::shared_ptr<const fw::ClipLibrary> testClips() {
    nlohmann::json clips = nlohmann::json::object();
    // Short lasts 0.2 seconds and the others 1 second, so a test can let one source fall idle
    // while another is still playing.
    for (const char* n : {"Click", "Jump", "JumpHigh", "Coin", "Short"})
        clips[n] = {{"length", std::string(n) == "Short" ? 0.2 : 1.0},
                    {"layers", {{{"wave", "sine"}, {"pitch", "A4"}, {"at", 0}}}}};
    for (const char* n : {"gameplayBg", "MainMenuBg"})
        clips[n] = {{"length", 2.0},
                    {"loop", true},
                    {"layers", {{{"wave", "sine"}, {"pitch", "C4"}, {"continuous", true}}}}};
    return std::make_shared<const fw::ClipLibrary>(
        fw::ClipLibrary::fromJson({{"clips", clips}}, "test clips"));
}

class SoundControllerTest : public ::testing::Test {
  protected:
    SoundControllerTest() {
        rt.setHeadless(true);
        rt.log().setEcho(false);
        fw::registerAudioComponents(rt.classes());
        registerAudioGameComponents(rt.classes());
        // The runtime takes ownership of the system; audio is a plain pointer that is valid as
        // long as rt lives.
        audio =
            static_cast<fw::AudioSystem*>(&rt.addSystem(std::make_unique<fw::AudioSystem>(rt, testClips())));
    }

    /// The controller's object, built inactive so that fields can be set before its creation.
    fw::GameObject& holder() {
        auto& o = rt.createObject("Sounds");
        o.setActive(false);
        // Each call points controller at the newest object, and the pool helpers below read
        // through it. After a second holder() they no longer describe the first controller.
        controller = o.addComponent<SoundController>();
        return o;
    }
    fw::AudioSource& loopChild(fw::GameObject& parent, const std::string& name,
                               const std::string& clip = "gameplayBg") {
        auto& c = rt.createObject(name, &parent.transform());
        auto* s = c.addComponent<fw::AudioSource>();
        s->setClip({clip});
        // With play on awake off, a loop that is heard was started by the controller and not by
        // its own activation.
        s->setPlayOnAwake(false);
        return *s;
    }
    SoundController& ready(std::vector<SoundsAndName> table) {
        auto& o = holder();
        controller->SingleShotSounds = std::move(table);
        o.setActive(true);
        return *controller;
    }
    void shot(const std::string& name) { ToviEvents::PlaySingleShotSound.raise(name); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.runFrame(kFrame);
    }
    // One entry for each pool source, in pool order, so a position in the result tells which
    // source took a sound.
    std::vector<bool> poolPlaying() const {
        std::vector<bool> out;
        for (auto& s : controller->audioSources)
            out.push_back(s->isPlaying());
        return out;
    }
    std::vector<float> poolVolumes() const {
        std::vector<float> out;
        for (auto& s : controller->audioSources)
            out.push_back(s->volume());
        return out;
    }

    fw::Runtime rt;
    fw::AudioSystem* audio = nullptr;
    SoundController* controller = nullptr;
};

TEST_F(SoundControllerTest, CreationAddsSixPoolSourcesOnlyWhenFewerThanFiveAreSet) {
    struct Case {
        int setInScene;
        std::size_t expected;
    };
    // The cases lie on both sides of the limit. With 4 sources set, six more are added, 4 + 6 =
    // 10, rather than the pool being topped up to six; with 5 set nothing is added.
    for (Case c : {Case{0, 6}, Case{4, 10}, Case{5, 5}}) {
        auto& o = holder();
        std::vector<fw::AudioSource*> preset;
        for (int i = 0; i < c.setInScene; ++i) {
            preset.push_back(o.addComponent<fw::AudioSource>());
            controller->audioSources.emplace_back(preset.back());
        }
        o.setActive(true);
        ASSERT_EQ(controller->audioSources.size(), c.expected) << c.setInScene;
        for (std::size_t i = 0; i < c.expected; ++i) {
            EXPECT_EQ(&controller->audioSources[i]->gameObject(), &o);
            if (i < preset.size()) {
                EXPECT_EQ(controller->audioSources[i].get(), preset[i]) << "kept in order";
            }
        }
        // Destroying the object and running a frame lets this controller go before the next case
        // builds its own.
        rt.destroy(o);
        frames(1);
    }
}

TEST_F(SoundControllerTest, LoopsSetInTheSceneAreKeptFromFourOnAndCollectedFromChildrenBelowThat) {
    for (int set : {3, 4}) {
        auto& o = holder();
        std::vector<fw::AudioSource*> children;
        for (int i = 0; i < 5; ++i)
            children.push_back(&loopChild(o, "Loop" + std::to_string(i)));
        // A source below another loop shows that collecting goes through all levels and not just
        // the direct children.
        auto& grandchild = loopChild(children[0]->gameObject(), "Deep");
        // Set in reverse, so that keeping and collecting give different orders.
        for (int i = set - 1; i >= 0; --i)
            controller->loopSounds.emplace_back(children[static_cast<std::size_t>(i)]);
        o.setActive(true);

        std::vector<fw::AudioSource*> got;
        for (auto& l : controller->loopSounds)
            got.push_back(l.get());
        // With four set, the list stays as given, in reverse order and without Loop4 and Deep.
        // With three set, the given entries are dropped and the list is built anew from the
        // hierarchy.
        if (set == 4) {
            EXPECT_THAT(got, ElementsAre(children[3], children[2], children[1], children[0]));
        } else {
            // Depth first: Loop0, its child Deep, then Loop1 to Loop4; the pool stays out.
            EXPECT_THAT(got, ElementsAre(children[0], &grandchild, children[1], children[2], children[3],
                                         children[4]));
        }
        // Kept or collected, the loops end up disabled and set to repeat, so they stay silent
        // until they are asked for by name.
        for (auto* s : got) {
            EXPECT_FALSE(s->enabled());
            EXPECT_TRUE(s->loop());
        }
        rt.destroy(o);
        frames(1);
    }
}

TEST_F(SoundControllerTest, ANamePlaysEveryEntryThatContainsIt) {
    struct Case {
        std::string name;
        int voices;
    };
    // The entry's name has to contain the requested one, not the other way round. "Jump" is in
    // Jump and JumpHigh, the empty name is in all three, and "JumpHighest" is longer than any
    // entry and finds none. Case counts, so "jump" finds none either.
    const Case cases[] = {{"Jump", 2}, {"High", 1}, {"", 3}, {"JumpHighest", 0}, {"jump", 0}, {"Click", 1}};
    for (const Case& c : cases) {
        auto& sc =
            ready({{"Jump", {"Jump"}, 0.5f}, {"JumpHigh", {"JumpHigh"}, 0.5f}, {"Click", {"Click"}, 0.5f}});
        shot(c.name);
        EXPECT_EQ(audio->voiceCount(), static_cast<std::size_t>(c.voices)) << "'" << c.name << "'";
        const std::vector<bool> playing = poolPlaying();
        EXPECT_EQ(std::count(playing.begin(), playing.end(), true), c.voices) << "one source each";
        // The voice count above is compared exactly, so the sounds of this case have to end with
        // their object before the next one starts.
        rt.destroy(sc.gameObject());
        frames(1);
    }
}

TEST_F(SoundControllerTest, AnEntryWithoutAClipIsLoggedAndTheOtherMatchesStillPlay) {
    ready({{"Jump", {}, 0.5f}, {"JumpHigh", {"JumpHigh"}, 0.5f}});
    shot("Jump");
    EXPECT_TRUE(rt.log().contains("Audio clip was not attached to clipNamed : Jump"));
    // The missing clip does not end the search: JumpHigh also contains "Jump" and gives the one
    // voice.
    EXPECT_EQ(audio->voiceCount(), 1u);
}

TEST_F(SoundControllerTest, EachSoundTakesTheFirstIdleSourceAtItsVolume) {
    ready({{"Click", {"Click"}, 0.3f}, {"Jump", {"Jump"}, 0.8f}, {"Short", {"Short"}, 0.6f}});
    shot("Short");
    shot("Click");
    EXPECT_THAT(poolPlaying(), ElementsAre(true, true, false, false, false, false));
    EXPECT_FLOAT_EQ(poolVolumes()[0], 0.6f);
    EXPECT_FLOAT_EQ(poolVolumes()[1], 0.3f);
    // 20 frames are a third of a second, longer than Short's 0.2 and shorter than Click's 1.0.
    // Source 0 is therefore free while source 1 is still busy.
    frames(20); // the short one has ended: its source is the first idle one again
    shot("Jump");
    EXPECT_THAT(poolPlaying(), ElementsAre(true, true, false, false, false, false));
    EXPECT_FLOAT_EQ(poolVolumes()[0], 0.8f);
}

TEST_F(SoundControllerTest, WithEverySourceBusyTheFirstOneTakesTheSoundAtItsOwnVolume) {
    std::vector<SoundsAndName> table;
    // Six entries with different volumes, 0.1 to 0.6, fill the six sources, so a volume written to
    // the wrong source would be noticed.
    for (int i = 0; i < 6; ++i)
        table.push_back({"Busy" + std::to_string(i), {"Click"}, 0.1f * float(i + 1)});
    table.push_back({"Seventh", {"Jump"}, 0.95f});
    ready(table);
    for (int i = 0; i < 6; ++i)
        shot("Busy" + std::to_string(i));
    // Half a second passes, so the seventh sound starts while the first six, each 1 second long,
    // are still running.
    frames(30);
    shot("Seventh");
    const std::vector<float> before = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    // The seventh entry's 0.95 is not written to any source; source 0 keeps the 0.1 of the sound
    // it is already playing.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(poolVolumes()[i], before[i]);
    // Seven voices on six sources: the new sound is laid over the one on source 0 and does not cut
    // it off.
    EXPECT_EQ(audio->voiceCount(), 7u);
    // 30 + 40 frames are about 1.17 seconds. The first six ended at 1.0, while the seventh,
    // started at 0.5, runs until 1.5, so only source 0 is still playing.
    frames(40); // the first six have ended; the seventh plays on
    EXPECT_THAT(poolPlaying(), ElementsAre(true, false, false, false, false, false));
}

TEST_F(SoundControllerTest, CoinsAlwaysPlayOnTheLastSourceAtTheCoinVolume) {
    ready({{"Coin", {"Coin"}, 0.35f}, {"Click", {"Click"}, 0.7f}});
    shot("Coin");
    EXPECT_THAT(poolPlaying(), ElementsAre(false, false, false, false, false, true));
    EXPECT_FLOAT_EQ(poolVolumes()[5], 0.35f);
    shot("Coin"); // busy or not, the same source
    EXPECT_THAT(poolPlaying(), ElementsAre(false, false, false, false, false, true));
    // The second coin does not restart the first; both sound together on the one source.
    EXPECT_EQ(audio->voiceCount(), 2u);
    // Other sounds still search from the front, so Click lands on source 0 while the coins hold
    // the last source.
    shot("Click");
    EXPECT_THAT(poolPlaying(), ElementsAre(true, false, false, false, false, true));
}

TEST_F(SoundControllerTest, LoopsStartAndStopByContainedName) {
    auto& o = holder();
    // The first two loops share a clip and differ in object name. Both names contain "gameplayBg"
    // and are matched, while "MainMenuBg" does not contain it.
    auto& day = loopChild(o, "gameplayBg");
    auto& night = loopChild(o, "gameplayBgNight");
    auto& menu = loopChild(o, "MainMenuBg", "MainMenuBg");
    o.setActive(true);
    frames(1);
    ToviEvents::PlayLoopSound.raise(std::string("gameplayBg"));
    frames(1);
    EXPECT_TRUE(day.enabled() && day.isPlaying());
    EXPECT_TRUE(night.enabled() && night.isPlaying());
    EXPECT_FALSE(menu.enabled() || menu.isPlaying());
    // 150 frames are 2.5 seconds and the clip lasts 2, so a source that did not repeat would have
    // stopped by now.
    frames(150); // past the clip's length: it loops
    EXPECT_TRUE(day.isPlaying());

    ToviEvents::StopLoopSound.raise(std::string("gameplayBg"));
    // No frame runs after the raise, so stopping has to take effect at once, unlike the start
    // above, which is given a frame.
    EXPECT_FALSE(day.enabled() || day.isPlaying());
    EXPECT_FALSE(night.enabled() || night.isPlaying());
}

TEST_F(SoundControllerTest, MuteSilencesEverySoundUntilSoundIsPlayedAgain) {
    ready({{"Click", {"Click"}, 1.0f}});
    ToviEvents::MuteSound.raise();
    EXPECT_EQ(audio->listenerVolume(), 0.0f);
    // The sound is started while muted; only the listener volume keeps it from being heard.
    shot("Click");
    // Room for 1024 frames of two samples each, one per channel.
    std::vector<float> block(2 * 1024);
    audio->mix(block.data(), 1024);
    EXPECT_EQ(*std::max_element(block.begin(), block.end()), 0.0f);

    ToviEvents::playSound.raise();
    EXPECT_EQ(audio->listenerVolume(), 1.0f);
    // No new sound is raised in between. The Click started during the mute is what becomes
    // audible, so muting does not drop sounds.
    audio->mix(block.data(), 1024);
    EXPECT_GT(*std::max_element(block.begin(), block.end()), 0.01f);
}

TEST_F(SoundControllerTest, ListensOnlyWhileActive) {
    auto& sc = ready({{"Click", {"Click"}, 0.5f}});
    sc.gameObject().setActive(false);
    // The events are static, so these checks also fail if an earlier test left a handler behind.
    for (ToviEvent* e : {&ToviEvents::PlaySingleShotSound, &ToviEvents::PlayLoopSound,
                         &ToviEvents::StopLoopSound, &ToviEvents::playSound, &ToviEvents::MuteSound})
        EXPECT_FALSE(e->hasHandlers());
    sc.gameObject().setActive(true);
    shot("Click");
    // One voice shows that the handler came back exactly once; a second registration would have
    // played Click twice.
    EXPECT_EQ(audio->voiceCount(), 1u);
}

TEST_F(SoundControllerTest, SetUpDataRenamesAndMakesEveryChildSourceALoop) {
    auto& o = holder();
    auto& a = loopChild(o, "A");
    o.setActive(true);
    // B is added after the controller was set up, so it enters the list only when SetUpData
    // collects again.
    auto& b = loopChild(o, "B");
    // Repeat is turned off here so that the check below can only pass if SetUpData turned it on.
    b.setLoop(false);
    controller->SetUpData();
    EXPECT_EQ(o.name(), "SoundController");
    // A was already collected at activation. A count of two shows that the list is rebuilt and not
    // appended to, which would hold A twice.
    ASSERT_EQ(controller->loopSounds.size(), 2u);
    EXPECT_EQ(controller->loopSounds[0].get(), &a);
    EXPECT_EQ(controller->loopSounds[1].get(), &b);
    EXPECT_TRUE(b.loop());
    // These sources sit on the controller's own object. They are set to repeat as well, though
    // they stay out of loopSounds.
    for (auto& s : controller->audioSources)
        EXPECT_TRUE(s->loop()) << "the controller's own sources too";
}

} // namespace

namespace {

TEST(SoundControllerTemplate, CarriesEverySoundNameOfTheGame) {
    fw::Runtime rt;
    rt.setHeadless(true);
    rt.log().setEcho(false);
    fw::registerAudioComponents(rt.classes());
    registerAudioGameComponents(rt.classes());
    fw::AudioSystem& audio = fw::installAudio(rt);
    auto& o = rt.instantiate(rt.loadTemplate("audio/SoundController"));
    auto* sc = o.getComponent<SoundController>();
    ASSERT_NE(sc, nullptr);

    std::vector<std::string> shots;
    // Entry name and clip name have to agree here, although the controller looks entries up by
    // name alone.
    for (const auto& e : sc->SingleShotSounds) {
        shots.push_back(e.name);
        EXPECT_EQ(e.clip.name, e.name);
    }
    // Order is free, but a missing, extra or repeated name fails, so a new sound name has to be
    // added both to the template and here.
    EXPECT_THAT(shots, ::testing::UnorderedElementsAre(SingleShotSounds::Click, SingleShotSounds::Death,
                                                       SingleShotSounds::SlideUI, SingleShotSounds::Coin,
                                                       SingleShotSounds::Jump, SingleShotSounds::Down,
                                                       SingleShotSounds::OnLanding));
    std::vector<std::string> loops;
    for (auto& l : sc->loopSounds) {
        // Loops are listed by the name of their object, which is what the controller matches,
        // while the clip behind each one has to be marked as loopable.
        loops.push_back(l->gameObject().name());
        EXPECT_TRUE(audio.clip(l->clip().name)->loopable) << l->clip().name;
    }
    EXPECT_THAT(loops, ::testing::UnorderedElementsAre(LoopSounds::gameplayBg, LoopSounds::MainMenuBg,
                                                       LoopSounds::cityAmbientSound,
                                                       LoopSounds::CyclePedaling, "BG_Music1", "BG_Music2",
                                                       "BG_Music3", "BG_Music4", "BG_Music5"));

    ToviEvents::PlayLoopSound.raise(std::string("BG_Music3"));
    ToviEvents::PlaySingleShotSound.raise(std::string(SingleShotSounds::Coin));
    rt.runFrame(kFrame);
    // One loop and one coin make two voices: "BG_Music3" is contained in a single loop name, and
    // "Coin" plays a single entry.
    EXPECT_EQ(audio.voiceCount(), 2u);
    EXPECT_FALSE(rt.log().contains("Audio clip was not attached"));
}

} // namespace
