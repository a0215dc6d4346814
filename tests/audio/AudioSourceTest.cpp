// Audio sources on scene objects, the listener volume, scene files and the sound device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/TempAssets.h"
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneFile.h"

using ::testing::HasSubstr;

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The frames after which a sound of `seconds` has just ended, at 60 frames a second.
int framesToEnd(double seconds) {
    // The small addition moves a length that ends exactly on a frame to the next one: 0.49 s gives
    // 29.4 and so 30 frames, while 0.5 s gives 31.
    return int(std::ceil(seconds * 60.0 + 1e-6));
}

// Takes the largest magnitude over both channels, negative samples included. An empty block gives
// 0.
float peakOf(const std::vector<float>& block) {
    float p = 0;
    for (float v : block)
        p = std::max(p, std::abs(v));
    return p;
}

// A runtime with audio installed, stepped by hand at a fixed frame time. The headless flag is set
// before installAudio, and the component classes are registered before a test can load a scene
// that names them.
struct Rig {
    explicit Rig(bool headless = true, std::string assetDir = {}) : rt(std::move(assetDir)) {
        rt.setHeadless(headless);
        rt.log().setEcho(false);
        registerAudioComponents(rt.classes());
        audio = &installAudio(rt);
    }
    // The clip is set after the component has been added to an active object, and that does not
    // start it: tests call play() themselves. An empty name gives a source for one-shots only.
    AudioSource& speaker(const char* clip, bool loop = false) {
        GameObject& o = rt.createObject("Speaker");
        auto* s = o.addComponent<AudioSource>();
        s->setClip({clip});
        s->setLoop(loop);
        return *s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.runFrame(kFrame);
    }
    // Pulls the mix straight from the system, with no device involved. Each frame is two floats,
    // one per channel, so 2048 frames fill 4096 values.
    std::vector<float> block(int frames = 2048) {
        std::vector<float> out(2 * frames);
        audio->mix(out.data(), frames);
        return out;
    }
    // The name must be that of an existing clip, since the result is dereferenced at once.
    double length(const char* clip) const { return audio->clip(clip)->length(); }

    Runtime rt;
    // Points at the system installed for rt and is not freed here, so it must not be used once rt
    // is gone.
    AudioSystem* audio = nullptr;
};

class AudioSourceTest : public ::testing::Test {
  protected:
    Rig rig;
};

TEST_F(AudioSourceTest, PlayLastsExactlyAsLongAsTheClip) {
    AudioSource& s = rig.speaker("Coin");
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_TRUE(s.isPlaying());
    // Checking one frame before the end and then the end itself pins the length to a single frame.
    // At the end time() goes back to 0 instead of resting at the clip's length.
    const int end = framesToEnd(rig.length("Coin"));
    rig.frames(end - 1);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), (end - 1) * kFrame, 1e-4);
    rig.frames(1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0);
}

TEST_F(AudioSourceTest, PitchChangesHowLongAClipLasts) {
    AudioSource& s = rig.speaker("Coin");
    s.setPitch(2);
    s.play();
    // Pitch 2 runs through the clip twice as fast, so half its length in frames is enough.
    rig.frames(framesToEnd(rig.length("Coin") / 2));
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, LoopsPlayOnUntilStoppedAndCanBeLetRunOut) {
    AudioSource& s = rig.speaker("CyclePedaling", true);
    s.play();
    rig.frames(600);
    EXPECT_TRUE(s.isPlaying());
    // 600 frames are 10 s, and time() is the position within the current pass: a loop of 3 s would
    // stand at 1 s. The tolerance allows for the rounding added up over the frames.
    EXPECT_NEAR(s.time(), std::fmod(600 * double(kFrame), rig.length("CyclePedaling")), 1e-3);
    s.stop();
    EXPECT_FALSE(s.isPlaying());

    s.play();
    rig.frames(30);
    s.setLoop(false); // finishes the pass it is in
    // 30 frames of this pass have already played, so only the rest of the clip is left to wait
    // for.
    rig.frames(framesToEnd(rig.length("CyclePedaling") - 30 * kFrame));
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginningAndKeepsOneShotsGoing) {
    AudioSource& s = rig.speaker("CyclePedaling", true);
    s.play();
    rig.frames(60);
    s.playOneShot("Coin");
    // The loop's voice is replaced, not added to, so two voices remain instead of three.
    s.play();
    EXPECT_EQ(s.time(), 0.0);
    EXPECT_EQ(rig.audio->voiceCount(), 2u) << "the old pass of the clip ends, the one-shot goes on";
    s.stop();
    EXPECT_EQ(rig.audio->voiceCount(), 0u) << "stop ends the one-shots too";
}

TEST_F(AudioSourceTest, OneShotsPlayOnTopAndEndOnTheirOwn) {
    AudioSource& s = rig.speaker("");
    s.playOneShot(AssetRef{"Coin"}, 0.5f);
    rig.frames(5);
    s.playOneShot("Coin");
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(rig.audio->voiceCount(), 2u);
    EXPECT_TRUE(s.clip().empty()) << "a one-shot does not become the source's clip";
    // Counting the 5 frames between the two starts, the first one-shot has now had its full length
    // and the second is 5 frames short. isPlaying() therefore has to look at one-shots as well as
    // the clip.
    rig.frames(framesToEnd(rig.length("Coin")) - 5);
    EXPECT_TRUE(s.isPlaying()) << "the later one-shot still sounds";
    rig.frames(5);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(rig.audio->voiceCount(), 0u);
}

TEST_F(AudioSourceTest, SourcesThatDoNotRunAreSilent) {
    struct Case {
        const char* what;
        void (*silence)(AudioSource&);
    };
    const Case cases[] = {
        {"disabled", [](AudioSource& s) { s.setEnabled(false); }},
        {"object deactivated", [](AudioSource& s) { s.gameObject().setActive(false); }},
        {"parent deactivated",
         [](AudioSource& s) {
             // The source's own object stays active here. Only its parent is switched off, so the
             // source must follow the state it inherits through the hierarchy.
             GameObject& parent = s.runtime().createObject("Parent");
             s.transform().setParent(&parent.transform(), false);
             parent.setActive(false);
         }},
    };
    for (const auto& c : cases) {
        // A new rig for each case keeps the voices of one case out of the next one's count.
        Rig r;
        AudioSource& s = r.speaker("gameplayBg", true);
        s.play();
        s.playOneShot("Coin");
        c.silence(s);
        EXPECT_FALSE(s.isPlaying()) << c.what;
        EXPECT_EQ(r.audio->voiceCount(), 0u) << c.what;
        s.play();
        s.playOneShot("Coin");
        EXPECT_FALSE(s.isPlaying()) << c.what << ": a source that does not run cannot start";
        EXPECT_EQ(peakOf(r.block()), 0.0f) << c.what;
    }
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsItsSounds) {
    AudioSource& s = rig.speaker("gameplayBg", true);
    s.play();
    rig.rt.destroy(s.gameObject());
    // The count is read only after a frame has run, and s is not touched again once its object has
    // been given to destroy.
    rig.frames(1);
    EXPECT_EQ(rig.audio->voiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipOnEveryActivation) {
    GameObject& o = rig.rt.createObject("Radio");
    // The object is inactive while the source is set up, so the clip and the loop flag are in
    // place when activation starts it.
    o.setActive(false);
    auto* s = o.addComponent<AudioSource>();
    s->setClip({"BG_Music3"});
    s->setLoop(true);
    o.setActive(true);
    EXPECT_TRUE(s->isPlaying());
    rig.frames(30);
    // Half a second has played by now. Disabling and enabling again starts the clip over from 0
    // instead of resuming it.
    s->setEnabled(false);
    s->setEnabled(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0);

    auto* quiet = rig.rt.createObject("Quiet").addComponent<AudioSource>();
    quiet->setPlayOnAwake(false);
    quiet->setClip({"Coin"});
    quiet->setEnabled(false);
    quiet->setEnabled(true);
    EXPECT_FALSE(quiet->isPlaying());
}

TEST_F(AudioSourceTest, VolumeReachesWhatIsAlreadyPlayingOneShotsIncluded) {
    // The sound controller plays a coin, then sets the source's volume: the coin must follow.
    auto peakAfter = [](float volume) {
        // Each volume gets a rig of its own, so the blocks compared begin at the same point of the
        // coin and differ in volume alone. The one-shot has to start before setVolume, or the test
        // would not show that a playing voice follows.
        Rig r;
        AudioSource& s = r.speaker("");
        s.playOneShot("Coin");
        s.setVolume(volume);
        return peakOf(r.block(8192));
    };
    const float full = peakAfter(1.0f);
    EXPECT_GT(full, 0.3f);
    EXPECT_NEAR(peakAfter(0.5f), full * 0.5f, 1e-4f);
    EXPECT_NEAR(peakAfter(0.25f), full * 0.25f, 1e-4f);
    EXPECT_NEAR(peakAfter(3.0f), full, 1e-4f) << "volume stays within [0, 1]";
}

TEST_F(AudioSourceTest, FieldsSetDirectlyAreFollowedWithinTheFrame) {
    // Something writing the volume field by name (a tween, a copy) rather than through setVolume.
    struct HalveVolume : FieldVisitor {
        using FieldVisitor::field;
        // Receives the source's float fields by reference and overwrites the one called "volume",
        // so setVolume never runs. The using declaration keeps the other field overloads visible,
        // which this override would otherwise hide.
        void field(std::string_view name, float& v) override {
            if (name == "volume") v = 0.5f;
        }
    };
    auto heard = [](bool halve) {
        Rig r;
        AudioSource& s = r.speaker("gameplayBg", true);
        s.play();
        r.frames(1);
        HalveVolume visitor;
        if (halve) s.describe(visitor);
        // Gives the source a frame in which to notice the changed field. Both runs take the same
        // two frames, so their blocks come from the same place in the clip.
        r.frames(1);
        return peakOf(r.block());
    };
    EXPECT_NEAR(heard(true), heard(false) * 0.5f, 1e-4f);
}

TEST_F(AudioSourceTest, ListenerVolumeScalesEverythingAndZeroSilencesAll) {
    // Set before the sounds start or while they play, it scales the whole mix.
    auto heardAt = [](float volume, bool beforePlaying) {
        Rig r;
        // The volume is set either before the voices exist or after they have started, and both
        // orders must give the same peak.
        if (beforePlaying) r.audio->setListenerVolume(volume);
        AudioSource& bed = r.speaker("gameplayBg", true);
        bed.play();
        r.speaker("").playOneShot("Coin");
        if (!beforePlaying) r.audio->setListenerVolume(volume);
        const float peak = peakOf(r.block(1024));
        EXPECT_TRUE(bed.isPlaying()) << "muted sounds still play on";
        return peak;
    };
    const float full = heardAt(1.0f, true);
    EXPECT_GT(full, 0.1f);
    for (float v : {0.5f, 0.2f, 0.0f}) {
        EXPECT_NEAR(heardAt(v, true), full * v, 1e-4f) << v;
        EXPECT_NEAR(heardAt(v, false), full * v, 1e-4f) << v;
    }
    // Values outside 0 to 1 are brought to the nearer bound: 2 becomes 1 and -1 becomes 0.
    rig.audio->setListenerVolume(2);
    EXPECT_EQ(rig.audio->listenerVolume(), 1.0f);
    rig.audio->setListenerVolume(-1);
    EXPECT_EQ(rig.audio->listenerVolume(), 0.0f);
}

TEST_F(AudioSourceTest, PlayAndStopCanBeCalledByName) {
    AudioSource& s = rig.speaker("gameplayBg", true);
    EXPECT_TRUE(s.callMethod("Play"));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(s.callMethod("Stop"));
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, UnknownClipsNamedInCodeAreLoggedAndNotPlayed) {
    AudioSource& s = rig.speaker("NoSuchClip");
    s.play();
    s.playOneShot("AlsoMissing");
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(rig.rt.log().contains("no audio clip named 'NoSuchClip'"));
    EXPECT_TRUE(rig.rt.log().contains("no audio clip named 'AlsoMissing'"));
    rig.speaker("").play(); // no clip at all: quietly nothing
    // The two lines are the two unknown names. An empty clip name counts as having no clip, not as
    // an unknown one, so it adds nothing.
    EXPECT_EQ(rig.rt.log().lines().size(), 2u);
}

TEST(AudioModule, SourcesWorkWhereNobodyInstalledAudio) {
    Runtime rt;
    rt.setHeadless(true);
    auto* s = rt.createObject("Speaker").addComponent<AudioSource>();
    // Adding the source does not install the audio system by itself. The first play() does, as the
    // check after it shows.
    EXPECT_EQ(audioOf(rt), nullptr);
    s->setClip({"Coin"});
    s->play();
    ASSERT_NE(audioOf(rt), nullptr);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(&installAudio(rt), audioOf(rt)) << "installing twice keeps the one system";
}

// ---- scene files ------------------------------------------------------------------------------

struct AudioAssets : testsupport::TempAssets {
    AudioAssets() { write("build.json", R"({"scenes": ["Main"]})"); }
};

TEST(AudioSceneFile, LoadsSourcesAndRejectsClipsThatDoNotExist) {
    AudioAssets assets;
    assets.write("scenes/Main.json", R"({"objects": [{"name": "Music", "components": [
        {"type": "AudioSource", "clip": "BG_Music2", "volume": 0.4, "loop": true, "playOnAwake": true, "pitch": 1.5}]}]})");
    Rig rig(true, assets.dir());
    rig.rt.scenes().setBuildList(rig.rt.assets().readBuildList());
    // The scene is loaded within this call, so its objects can be looked up on the next line
    // without running a frame.
    rig.rt.scenes().switchNow("Main");
    auto* s = rig.rt.find("Music")->getComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clip().name, "BG_Music2");
    EXPECT_FLOAT_EQ(s->volume(), 0.4f);
    EXPECT_TRUE(s->loop());
    EXPECT_FLOAT_EQ(s->pitch(), 1.5f);
    EXPECT_TRUE(s->isPlaying());

    assets.write("scenes/Main.json", R"({"objects": [{"name": "Music", "components": [
        {"type": "AudioSource", "clip": "BG_Music6"}]}]})");
    // A second runtime reads the rewritten scene file from the start, with nothing left over from
    // the first load.
    Rig fresh(true, assets.dir());
    fresh.rt.scenes().setBuildList(fresh.rt.assets().readBuildList());
    // A scene file naming an unknown clip stops the load, unlike a name set in code, which is only
    // logged. The message must give both the clip and the object that holds it.
    try {
        fresh.rt.scenes().switchNow("Main");
        ADD_FAILURE() << "a scene naming an unknown clip loaded";
    } catch (const LoadError& e) {
        EXPECT_THAT(e.what(), HasSubstr("no audio clip named 'BG_Music6'"));
        EXPECT_THAT(e.what(), HasSubstr("Music"));
    }
}

// ---- the sound device -------------------------------------------------------------------------

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    // Only the pointer to the name is kept, so the name must outlive this object; a string literal
    // does.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    // Empty when the variable was not set before, so that the destructor removes it instead of
    // leaving it set to an empty value.
    std::optional<std::string> old_;
};

// Declare it before the rig whose device it should choose: the rig is then destroyed first, and
// the variable stays set for as long as the rig lives.
class AudioDriver : public ScopedEnv {
  public:
    explicit AudioDriver(const char* driver) : ScopedEnv("SDL_AUDIODRIVER", driver) {}
};

// Whether each of a few sources plays, frame by frame, through a short scripted session.
std::vector<int> playTrace(Rig& rig) {
    AudioSource& music = rig.speaker("BG_Music1", true);
    AudioSource& fx = rig.speaker("");
    std::vector<int> trace;
    for (int f = 0; f < 90; ++f) {
        if (f == 1) music.play();
        if (f % 20 == 2) fx.playOneShot("Jump");
        if (f == 60) music.stop();
        rig.frames(1);
        // Packs both states into one number: 2 for the music, 1 for the effects, 3 for both. The
        // trace starts with 0, since nothing plays in frame 0, and comparing two traces compares
        // the play state in each of the 90 frames.
        trace.push_back(int(music.isPlaying()) * 2 + int(fx.isPlaying()));
    }
    return trace;
}

TEST(AudioDevice, HeadlessRunsNeverOpenOne) {
    AudioDriver driver("dummy");
    Rig rig(true);
    rig.speaker("Coin").play();
    // The dummy driver can be opened, as a later test shows, so it is the headless flag that keeps
    // the device closed.
    EXPECT_FALSE(rig.audio->deviceOpen());
    EXPECT_TRUE(rig.rt.log().lines().empty());
}

TEST(AudioDevice, WithoutOneTheGameRunsSilentWithOneLogLine) {
    AudioDriver driver("no_such_driver");
    Rig headless(true);
    const auto expected = playTrace(headless);
    Rig rig(false);
    EXPECT_EQ(playTrace(rig), expected);
    EXPECT_FALSE(rig.audio->deviceOpen());
    // The session starts six sounds, the music and five jumps, yet the missing device is reported
    // once.
    ASSERT_EQ(rig.rt.log().lines().size(), 1u);
    EXPECT_THAT(rig.rt.log().lines()[0], HasSubstr("no sound device"));
}

TEST(AudioDevice, WithoutOneOnlyTheClipsLengthsAreKept) {
    AudioDriver driver("no_such_driver");
    // Clip files of their own, so that no other test has made these clips whole already.
    AudioAssets silentAssets, headlessAssets;
    Rig headless(true, headlessAssets.dir());
    Rig rig(false, silentAssets.dir());
    // The sessions run before the clips are examined, so by then each rig has played them and the
    // silent one has met the missing device.
    EXPECT_EQ(playTrace(rig), playTrace(headless));
    for (const char* name : {"BG_Music1", "Jump"}) {
        SCOPED_TRACE(name);
        const auto heard = headless.audio->clip(name), unheard = rig.audio->clip(name);
        EXPECT_FALSE(heard->samples.empty()) << "a headless run keeps its samples for its mix";
        EXPECT_TRUE(unheard->samples.empty());
        // The frame count must outlive the samples, because play times still depend on the clip's
        // length when nothing is heard.
        EXPECT_EQ(unheard->frames(), heard->frames());
        EXPECT_EQ(unheard->sampleRate, heard->sampleRate);
        EXPECT_EQ(unheard->loopable, heard->loopable);
    }
}

TEST(AudioDevice, OpensOnTheFirstSoundAndLeavesPlayStateToTheFrameClock) {
    AudioDriver driver("dummy");
    Rig headless(true);
    const auto expected = playTrace(headless);
    {
        // The inner scope closes this rig's device before another rig tries to open one.
        Rig rig(false);
        EXPECT_FALSE(rig.audio->deviceOpen()) << "opened only when something is heard";
        EXPECT_EQ(playTrace(rig), expected);
        EXPECT_TRUE(rig.audio->deviceOpen());
        EXPECT_TRUE(rig.rt.log().lines().empty());
        EXPECT_FALSE(rig.audio->clip("Jump")->samples.empty()) << "a device plays the samples";
        rig.audio->setListenerVolume(0);
        // The rig that finds the output in use opens no device, but its sources still keep their
        // play state.
        Rig second(false); // the one output is taken
        second.speaker("Coin").play();
        EXPECT_FALSE(second.audio->deviceOpen());
        EXPECT_TRUE(second.rt.findObjectOfType<AudioSource>()->isPlaying());
    }
    Rig again(false); // and free again once closed
    again.speaker("Coin").play();
    EXPECT_TRUE(again.audio->deviceOpen());
}

TEST(AudioDevice, PlaysTheMixThatTheModelDescribes) {
    // SDL's disk driver writes what the device is given to a file, in real time.
    bool haveDisk = false;
    // Which drivers exist depends on how SDL was built, so the test looks for the disk driver and
    // is skipped without it.
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
        haveDisk |= std::string(SDL_GetAudioDriver(i)) == "disk";
    if (!haveDisk) GTEST_SKIP() << "this SDL has no disk audio driver";
    AudioAssets out;
    const auto raw = out.path() / "heard.raw";
    AudioDriver driver("disk");
    // Tells SDL's disk driver where to write. It has to be set before play() below, which opens
    // the device.
    ScopedEnv file("SDL_DISKAUDIOFILE", raw.string());
    float expectedPeak = 0;
    {
        Rig rig(false);
        AudioSource& s = rig.speaker("Coin");
        s.setVolume(0.5f);
        s.play();
        ASSERT_TRUE(rig.audio->deviceOpen());
        expectedPeak = rig.audio->clip("Coin")->peak() * 0.5f;
        // The clip's length plus 0.1 s, in bytes: frames times two channels times the size of a
        // float. The extra time makes sure the whole coin has been written.
        const auto wanted =
            std::uintmax_t((rig.length("Coin") + 0.1) * Mixer::kSampleRate * 2 * sizeof(float));
        for (int i = 0; i < 200; ++i) { // at most about 5 s on a busy machine
            std::error_code ec;
            if (std::filesystem::file_size(raw, ec) >= wanted) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    // Read only after the rig has gone out of scope, when its device is closed and no longer
    // writing.
    std::ifstream in(raw, std::ios::binary);
    std::vector<float> heard;
    // The file is bare float samples without a header. An incomplete sample at the end fails the
    // read and is left out.
    for (float v; in.read(reinterpret_cast<char*>(&v), sizeof v);)
        heard.push_back(v);
    ASSERT_GT(heard.size(), 2u * 17000);
    EXPECT_NEAR(peakOf(heard), expectedPeak, 0.01f);
}

} // namespace
} // namespace fw
