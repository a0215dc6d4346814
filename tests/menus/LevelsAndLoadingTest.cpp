// Levels (the two-level choice, the control mode, the grid's locks and stars, its open tiles, its
// buttons, the all-levels build, the video unlock's chain of "nextLevel") and scene loading (the
// bar and percentage that follow the load, the music fading with it, the scene each loader type
// picks, the splash screen's four seconds), the free-coins panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/app/Device.h"
#include "engine/app/Host.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/AssetStore.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/PrefKeys.h"
#include "game/host/CallAndroidUtil.h"
#include "game/menus/AllLevelsUnlock.h"
#include "game/menus/BackClosesPanel.h"
#include "game/menus/ControllerSelection.h"
#include "game/menus/LevelButtonCreator.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/LevelUnLocker.h"
#include "game/menus/Loading.h"
#include "game/menus/SceneLoads.h"
#include "game/menus/SplashScreen.h"
#include "game/menus/WatchVideoToGetCoins.h"
#include "game/menus/videoUnlockLevel.h"
#include "support/TempAssets.h"

using menutest::MenuTest;
using Groups = std::vector<std::string>;

namespace {

TEST_F(MenuTest, LevelAndControlChoicesAreStoredAndLeadOnToTheLoadingScreen) {
    // Both screens start inactive, so finding them active later proves that the presses opened
    // them.
    fw::GameObject& controls = object("ControllerSelection", false);
    fw::GameObject& loading = object("Loading", false);
    make<LevelSelection>("LevelSelection", [&](LevelSelection& l) { l.ControllerSelectionMenu = &controls; });
    make<ControllerSelection>("Controls", [&](ControllerSelection& c) { c.LoadingScreen = &loading; });

    // Buttons count from 1 and the stored level from 0. Going from Level2 to Level1 makes the
    // second press change the value from 1 to 0, and the default of -1 would expose a press that
    // stored nothing.
    for (const auto& [button, level] : {std::pair{"Level2", 1}, std::pair{"Level1", 0}}) {
        press(button);
        EXPECT_EQ(rt.prefs().getInt(PrefKeys::Level, -1), level);
        EXPECT_EQ(GameState::of(rt).Menus.currentMenu, MenuStates::ControllerSelection);
        EXPECT_EQ(GameState::of(rt).Menus.previousMenu, MenuStates::LevelSelection);
    }
    EXPECT_TRUE(controls.activeSelf());
    // Two presses give three groups: the control choice is named once, the level menu at both
    // presses. Taking the groups also empties the list, which the next check for an empty one
    // relies on.
    EXPECT_EQ(takeGroups(), (Groups{"LevelSelection", "ControllerSelection", "LevelSelection"}));

    // Neither name belongs to a button here, the second being TiltMode cut short, so an inexact
    // match would show up as a group or an open loading screen.
    press("Level3");
    press("TiltMod");
    EXPECT_TRUE(takeGroups().empty());
    EXPECT_FALSE(loading.activeSelf());

    for (const auto& [button, mode] : {std::pair{"TiltMode", 0}, std::pair{"TouchMode", 1}}) {
        press(button);
        EXPECT_EQ(rt.prefs().getInt(PrefKeys::Controller, -1), mode);
        EXPECT_EQ(GameState::of(rt).Menus.currentMenu, MenuStates::loading);
        // The previous menu is the level selection and not the control choice, although the press
        // was made on the control choice.
        EXPECT_EQ(GameState::of(rt).Menus.previousMenu, MenuStates::LevelSelection);
    }
    EXPECT_TRUE(loading.activeSelf());
    EXPECT_EQ(takeGroups(), (Groups{"ControllerSelection", "Loading", "ControllerSelection"}));
}

// Builds level tiles by hand, with lock, stars and number, so that a test can set the preference
// keys first and then watch what a tile makes of them.
class LevelGrid : public MenuTest {
  protected:
    struct Button {
        LevelUnLocker* unlocker;
        fw::GameObject* lock;
        fw::UiImage* image;
        std::vector<fw::GameObject*> stars;
    };
    // Makes tile n, named "Level_n", at the top of the scene or below parent. The lock starts
    // shown and the stars hidden, so an open tile with stars has to change both.
    Button button(int n, fw::GameObject* parent = nullptr) {
        Button b{};
        const std::string name = "Level_" + std::to_string(n);
        fw::GameObject& o = object(name, false, parent);
        b.image = o.addComponent<fw::UiImage>();
        b.lock = &object("Lock", true, &o);
        for (int s = 0; s < 3; ++s)
            b.stars.push_back(&object("Star" + std::to_string(s), false, &o));
        b.unlocker = o.addComponent<LevelUnLocker>();
        b.unlocker->lockButton = b.lock;
        b.unlocker->buttonImage = b.image;
        b.unlocker->levelCount = object("Number", true, &o).addComponent<fw::UiText>();
        b.unlocker->Stars = {b.stars.begin(), b.stars.end()};
        // Comes last: the unlocker must have its lock, image, text and stars before its object
        // becomes active and it starts to use them.
        o.setActive(true);
        return b;
    }
    // Counts the active stars without regard to which ones they are.
    int starsShown(const Button& b) {
        int n = 0;
        for (auto* s : b.stars)
            n += s->activeSelf() ? 1 : 0;
        return n;
    }
    // Turns the delay into frames at 60 a second. The cast drops any fraction, and the two extra
    // frames cover that and the frame in which the delay runs out: 0.25 s would give 15 + 2 = 17.
    void settle() { frames(static_cast<int>(LevelUnLocker::kShowDelay * 60) + 2); }
};

TEST_F(LevelGrid, LocksAndStarsFollowTheKeysOfTheLevelAndTheOneBefore) {
    struct Case {
        // Values of Level_4 and Level_5, the keys of the level before and of the tile's own level.
        int before, own;
        bool locked;
        int stars;
    };
    // The lock stays in the first row alone: stars on the level before or on the level itself
    // remove it. The last row stores 7 and expects 3, the number of stars a tile has.
    const Case cases[] = {
        {0, 0, true, 0}, {1, 0, false, 0}, {0, 2, false, 2}, {3, 3, false, 3}, {0, 7, false, 3}};
    for (const Case& c : cases) {
        rt.prefs().setInt("Level_4", c.before);
        rt.prefs().setInt("Level_5", c.own);
        // Made after the keys are stored, as a new tile for each row, so nothing shown for the
        // previous row can leak into this one.
        Button b = button(5);
        EXPECT_EQ(b.unlocker->levelCount->text, "") << "nothing is shown before the short delay";
        settle();
        EXPECT_EQ(b.lock->activeSelf(), c.locked) << c.before << "," << c.own;
        EXPECT_EQ(b.image->raycastTarget, c.before != 0) << "a locked level ignores touches";
        EXPECT_EQ(starsShown(b), c.stars);
        EXPECT_EQ(b.unlocker->levelCount->text, "5");
        b.unlocker->gameObject().setActive(false);
    }
}

TEST_F(LevelGrid, TheFirstLevelIsAlwaysOpen) {
    // No key is stored at all, and a tile further up the list would stay locked in that state, as
    // the row {0, 0} above shows.
    Button b = button(1);
    settle();
    EXPECT_FALSE(b.lock->activeSelf());
    EXPECT_TRUE(b.image->raycastTarget);
}

// The grid comes up in the level menu's place; an open tile rides its level (tile n: level n - 1):
// the grid goes and the control choice comes in alone. A press on a locked tile (its lock hands
// it on) does nothing.
TEST_F(LevelGrid, AnOpenTilePicksItsLevelAndLeadsToTheControlChoiceALockedOneDoesNot) {
    fw::GameObject& controls = object("ControllerSelection", false);
    fw::GameObject& grid = object("LevelGrid", false);
    grid.addComponent<BackClosesPanel>();
    make<LevelSelection>("LevelSelection", [&](LevelSelection& l) {
        l.ControllerSelectionMenu = &controls;
        l.LevelGrid = &grid;
    });
    // Three stars on level 2 open tile 3. Level_3 stays unset, so tile 4 is locked.
    rt.prefs().setInt("Level_2", 3);
    button(3, &grid);
    button(4, &grid);
    // Puts the menu state where a player on the level menu would have it, so that the check after
    // the locked press has a known state to find unchanged.
    GameState::of(rt).Menus.moveTo(MenuStates::LevelSelection, MenuStates::PlaySelections);
    press("MoreLevels");
    EXPECT_TRUE(grid.activeSelf());
    EXPECT_EQ(takeGroups(), (Groups{"LevelSelection"})) << "the level menu slides away under the grid";
    // The tiles settle their locks after the short delay, so pressing earlier would not test an
    // open tile against a locked one.
    settle();
    press("Level_4");
    EXPECT_TRUE(grid.activeSelf());
    EXPECT_FALSE(controls.activeSelf());
    // The default of -1 comes back, so the locked press stored no level.
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::Level, -1), -1);
    EXPECT_EQ(GameState::of(rt).Menus.currentMenu, MenuStates::LevelSelection);

    press("Level_3");
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::Level, -1), 2);
    EXPECT_FALSE(grid.activeSelf());
    EXPECT_TRUE(controls.activeSelf());
    EXPECT_EQ(GameState::of(rt).Menus.currentMenu, MenuStates::ControllerSelection);
    EXPECT_TRUE(takeGroups().empty()) << "the level menu is away already";
}

TEST_F(LevelGrid, TheCreatorNumbersCopiesOnFromTheFirstButtonTwentyInAll) {
    fw::GameObject& grid = object("Grid", false);
    fw::GameObject& first = object("Level_1", true, &grid);
    auto* creator = grid.addComponent<LevelButtonCreator>();
    creator->FirstButton = &first;
    grid.setActive(true);
    frames(2);
    // Fatal on purpose: the loop below indexes 20 children and would read past the end of a
    // shorter list.
    ASSERT_EQ(grid.transform().children().size(), 20u);
    // Checks order as well as names: child 0 is Level_1, the button that was there already, and
    // child 19 is Level_20, the last copy.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(grid.transform().children()[static_cast<std::size_t>(i)]->gameObject().name(),
                  "Level_" + std::to_string(i + 1));
    EXPECT_TRUE(creator->DoOnce);
    // Waking the grid a second time must not run the copying again, which would add to the 20
    // buttons.
    grid.setActive(false);
    grid.setActive(true);
    frames(1);
    EXPECT_EQ(grid.transform().children().size(), 20u) << "once only";
}

TEST_F(LevelGrid, AnAllLevelsBuildOpensEightyLevelsWithThreeStars) {
    for (const auto& [product, expected] : {std::pair{"Freewheel", 0}, std::pair{"Freewheel allLevels", 3}}) {
        // Clears what the previous product left behind, so each product is judged on its own
        // writes.
        rt.prefs().deleteAll();
        // Casting to a reference throws std::bad_cast if the runtime's device is of another type,
        // so a wrong set-up fails here instead of going unnoticed. The name has to be set before
        // the component below is made.
        dynamic_cast<fw::DesktopDevice&>(rt.device()).setProductName(product);
        make<AllLevelsUnlock>("Unlock", [](AllLevelsUnlock&) {});
        EXPECT_EQ(rt.prefs().getInt("Level_0", 0), expected) << product;
        // Levels 0 to 79 are the eighty; Level_80 is the first key beyond them and stays at 0 for
        // both products.
        EXPECT_EQ(rt.prefs().getInt("Level_79", 0), expected) << product;
        EXPECT_EQ(rt.prefs().getInt("Level_80", 0), 0);
    }
}

class VideoUnlock : public MenuTest {
  protected:
    // The offer comes up active with its texts already filled in. A video source has to be in
    // place before this call, since the caption depends on whether a video is available.
    videoUnlockLevel& offer() {
        return make<videoUnlockLevel>("VideoUnlock", [&](videoUnlockLevel& v) {
            v.infoText = &info;
            v.buttonText = &caption;
            v.LevelSelMenu = &grid;
        });
    }
    // Set by a lambda called on the spot, so the text with its placeholders exists before offer()
    // hands it over. The placeholder stands in it twice, to check that both are replaced.
    fw::UiText& info = [this]() -> fw::UiText& {
        auto& t = *object("Info").addComponent<fw::UiText>();
        t.text = "Unlock ##### now, ##### waits";
        return t;
    }();
    fw::UiText& caption = *object("Caption").addComponent<fw::UiText>();
    fw::GameObject& grid = object("LevelGrid", false);
};

/// A video source that always has a video.
struct AlwaysAVideo {
    explicit AlwaysAVideo(fw::Runtime& rt) : state(GameState::of(rt)) {
        // The event is shared by the whole program, not owned by the runtime, so the destructor
        // must take this handler off again; otherwise a later test would call into a dead object.
        ToviEvents::CheckIfVideoAvailable.add<&AlwaysAVideo::Check>(this);
    }
    ~AlwaysAVideo() { ToviEvents::CheckIfVideoAvailable.remove<&AlwaysAVideo::Check>(this); }
    // The event returns nothing: a source answers by raising the flag in the shared game state,
    // which the asker then reads.
    void Check(const ToviSender&, const ToviEventArgs&) { state.isVideoADDAvailable = true; }
    GameState& state;
};

TEST_F(VideoUnlock, EachWatchedVideoOpensTheNextLevelOfTheChain) {
    AlwaysAVideo source(rt);
    testsupport::EventCounter videos{ToviEvents::showVideo};
    videoUnlockLevel& v = offer();
    // With no NextLevel stored the chain starts at Level_2.
    EXPECT_EQ(info.text, "Unlock 第2关 now, 第2关 waits") << "the player reads the level, not its key";
    EXPECT_EQ(caption.text, videoUnlockLevel::kWatch);
    press("watchVideo");
    ASSERT_EQ(videos.senders.size(), 1u);
    EXPECT_EQ(videos.senders[0], v.gameObject().path()) << "the host is told which offer asked";
    // Stands in for the host's report. It opens the level by storing three stars under its key,
    // moves NextLevel on by one, closes the offer and brings the grid back.
    v.OnVideoWatched();
    EXPECT_EQ(rt.prefs().getInt("Level_2", 0), 3);
    EXPECT_EQ(rt.prefs().getString(PrefKeys::NextLevel), "Level_3");
    EXPECT_TRUE(grid.activeSelf());
    EXPECT_FALSE(v.gameObject().activeSelf());
    EXPECT_EQ(info.text, "Unlock ##### now, ##### waits") << "the placeholder is back once the offer goes";

    // Showing the offer again makes it read the chain afresh, so the text now names level 3.
    v.gameObject().setActive(true);
    EXPECT_EQ(info.text, "Unlock 第3关 now, 第3关 waits");
    press("watchVideo");
    v.OnVideoWatched();
    EXPECT_EQ(rt.prefs().getInt("Level_3", 0), 3);
    EXPECT_EQ(rt.prefs().getString(PrefKeys::NextLevel), "Level_4");
}

TEST_F(VideoUnlock, OnlyAVideoThisOfferAskedForOpensALevelAndOnlyOnce) {
    AlwaysAVideo source(rt);
    videoUnlockLevel& v = offer();
    v.OnVideoWatched(); // a report with no request
    EXPECT_EQ(rt.prefs().getInt("Level_2", 0), 0);
    EXPECT_TRUE(v.gameObject().activeSelf());

    press("watchVideo");
    // Closing the offer drops the pending request, so the report that arrives after it has been
    // reopened finds nothing to pay.
    v.gameObject().setActive(false); // the offer closed while the video ran
    v.gameObject().setActive(true);
    v.OnVideoWatched();
    EXPECT_EQ(rt.prefs().getInt("Level_2", 0), 0) << "a video asked for before the offer closed";

    press("watchVideo");
    v.OnVideoWatched();
    // The paid offer closed itself. It is reopened so that the repeated report meets an active
    // offer, and what stops it is the used-up request.
    v.gameObject().setActive(true);
    v.OnVideoWatched(); // the same report again
    EXPECT_EQ(rt.prefs().getInt("Level_2", 0), 3);
    EXPECT_EQ(rt.prefs().getInt("Level_3", 0), 0);
    EXPECT_EQ(rt.prefs().getString(PrefKeys::NextLevel), "Level_3");
}

TEST_F(VideoUnlock, ABrokenChainUnlocksNothingAndTheButtonsDoWhatTheySay) {
    // A key with no number after the underscore: no level can be read from it, and no next one
    // worked out.
    rt.prefs().setString(PrefKeys::NextLevel, "Level_x");
    // Empties the shared event of its handlers, so that nobody reports a video and the caption has
    // to say so.
    ToviEvents::CheckIfVideoAvailable.clear();
    testsupport::EventCounter videos{ToviEvents::showVideo};
    videoUnlockLevel& v = offer();
    EXPECT_EQ(caption.text, videoUnlockLevel::kNoVideo);
    press("watchVideoButton");
    EXPECT_EQ(videos.count(), 1u);
    // A video was asked for, so this report would be due its level; the broken key alone holds it
    // back. The offer leaves the key as it was and stays open.
    v.OnVideoWatched();
    EXPECT_EQ(rt.prefs().getString(PrefKeys::NextLevel), "Level_x");
    EXPECT_EQ(rt.prefs().getInt("Level_x", 0), 0);
    EXPECT_TRUE(v.gameObject().activeSelf());

    press("backToLevelSelection");
    EXPECT_TRUE(grid.activeSelf());
    EXPECT_FALSE(v.gameObject().activeSelf());
}

TEST(LoadingText, PercentIsTheFillRoundedHalvesToEven) {
    struct Case {
        float fill;
        const char* text;
    };
    // 0.125 is 12.5 percent and goes down to the even 12, while 0.135 is 13.5 percent and goes up
    // to the even 14. Rounding halves up would give 13 for the first.
    for (const Case& c : {Case{0, "0%"}, Case{0.5f, "50%"}, Case{0.125f, "12%"}, Case{0.135f, "14%"},
                          Case{0.333f, "33%"}, Case{1, "100%"}})
        EXPECT_EQ(sceneloads::percentText(c.fill), c.text) << c.fill;
}

// Runs a second runtime on a small asset folder of its own, because these tests switch scenes for
// real. The menu fixture's own runtime takes no part in them.
class SceneLoading : public MenuTest {
  protected:
    SceneLoading() : MenuTest() {}
    void SetUp() override {
        // The order of the list matters: a loader that asks for the next level takes the scene
        // after the active one, so MainMenu leads to GamePlay.
        assets.write("build.json", R"({"scenes": ["Verification", "MainMenu", "GamePlay", "Other"]})");
        // Writes a minimal file for each scene in the list, with a single object named after it,
        // such as "InMainMenu".
        for (const char* s : {"Verification", "MainMenu", "GamePlay", "Other"})
            assets.write(std::string("scenes/") + s + ".json",
                         std::string(R"({"objects": [{"name": "In)") + s + "\"}]}");
        rt2 = std::make_unique<fw::Runtime>(assets.dir());
        rt2->log().setEcho(false);
        rt2->scenes().setBuildList(rt2->assets().readBuildList());
        rt2->classes().add<Loading>("Loading");
    }
    void frames2(int n) {
        for (int i = 0; i < n; ++i)
            rt2->runFrame(1.0f / 60);
    }
    // Declared before the runtime, so it is destroyed after it and the folder outlasts whatever
    // reads from it.
    testsupport::TempAssets assets;
    std::unique_ptr<fw::Runtime> rt2;
};

TEST_F(SceneLoading, TheBarThePercentAndTheMusicFollowTheLoad) {
    rt2->scenes().switchNow("MainMenu");
    fw::GameObject& screen = rt2->createObject("Loading");
    screen.setActive(false);
    auto* bar = rt2->createObject("Bar").addComponent<fw::UiImage>();
    auto* percent = rt2->createObject("Percent").addComponent<fw::UiText>();
    auto* music = rt2->createObject("Music").addComponent<fw::AudioSource>();
    music->setVolume(0.8f);
    auto* loading = screen.addComponent<Loading>();
    loading->progressBallImage = bar;
    loading->loadinTextCount = percent;
    loading->bgMusic = music;
    // No value is given here, so the loader's own default decides the scene, and the end of the
    // test expects GamePlay.
    loading->currentType = loadingType::LoadFromStringValue;
    screen.setActive(true);
    // The text starts at "1%" while the bar is still at 0, for which percentText() would give
    // "0%". The two agree from the first frame on.
    EXPECT_EQ(percent->text, "1%");
    EXPECT_FLOAT_EQ(bar->fillAmount, 0);

    std::vector<float> fills;
    // Stops after ten samples, so a load that never finishes fails the scene check below instead
    // of hanging the test.
    while (rt2->scenes().activeSceneName() == "MainMenu" && fills.size() < 10) {
        frames2(1);
        // The bar, the text and the music belong to the scene being left, so they must not be read
        // once the switch has happened.
        if (rt2->scenes().activeSceneName() != "MainMenu") break;
        fills.push_back(bar->fillAmount);
        EXPECT_EQ(percent->text, sceneloads::percentText(bar->fillAmount));
        // The volume falls from its starting value as the bar fills: at a fill of 0.5 it is 0.8 *
        // 0.5 = 0.4.
        EXPECT_NEAR(music->volume(), 0.8f * (1 - bar->fillAmount), 1e-5f);
    }
    EXPECT_EQ(rt2->scenes().activeSceneName(), "GamePlay");
    // A single sample would count as sorted, so at least two are needed before the order says
    // anything.
    ASSERT_GE(fills.size(), 2u);
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_GT(fills.back(), 0.5f);
    EXPECT_LE(fills.back(), 1.0f);
}

TEST_F(SceneLoading, EachLoaderTypePicksItsScene) {
    struct Case {
        loadingType type;
        std::string value, stored, expected;
    };
    // NextLevel ignores the value. LoadFromStringValue takes it as the scene's name,
    // LoadFromPlayerPrefence as the key that holds the name; with nothing stored under "Next" that
    // loader falls back to GamePlay.
    const Case cases[] = {{loadingType::NextLevel, "Other", "", "GamePlay"},
                          {loadingType::LoadFromStringValue, "Other", "", "Other"},
                          {loadingType::LoadFromPlayerPrefence, "Next", "", "GamePlay"},
                          {loadingType::LoadFromPlayerPrefence, "Next", "Other", "Other"}};
    for (const Case& c : cases) {
        rt2->prefs().deleteAll();
        if (!c.stored.empty()) rt2->prefs().setString(c.value, c.stored);
        // Each row starts from MainMenu again, because the row before it ended in another scene
        // and the next level is counted from the active one.
        rt2->scenes().switchNow("MainMenu");
        fw::GameObject& screen = rt2->createObject("Loading");
        screen.setActive(false);
        auto* loading = screen.addComponent<Loading>();
        loading->currentType = c.type;
        loading->value = c.value;
        screen.setActive(true);
        frames2(6);
        EXPECT_EQ(rt2->scenes().activeSceneName(), c.expected) << static_cast<int>(c.type) << " " << c.value;
    }
}

TEST_F(SceneLoading, TheSplashShowsForFourSecondsThenTheNextSceneTakesOver) {
    // The scene file below names this class as text, so it has to be registered before the scene
    // is loaded.
    rt2->classes().add<SplashScreen>("SplashScreen");
    // Replaces the plain file from SetUp(), before switchNow() loads the scene.
    assets.write("scenes/Verification.json",
                 R"({"objects": [{"name": "Splash", "components": [{"type": "SplashScreen"}]}]})");
    rt2->scenes().switchNow("Verification");
    // 235 frames are about 3.92 s; the ten more below make 245, about 4.08 s. The two checks thus
    // close in on the four seconds from both sides.
    frames2(60 * 4 - 5);
    EXPECT_EQ(rt2->scenes().activeSceneName(), "Verification");
    EXPECT_EQ(rt2->device().screenSleepTimeout(), fw::Device::kNeverSleep);
    frames2(10);
    EXPECT_EQ(rt2->scenes().activeSceneName(), "MainMenu");
}

class FreeCoins : public MenuTest {
  protected:
    FreeCoins() {
        auto h = std::make_unique<fw::RecordingHost>();
        // The runtime takes ownership in the next line, so the plain pointer is kept first; it is
        // good for as long as the runtime holds this host.
        host = h.get();
        rt.setHost(std::move(h));
        // The bridge's instance is static and outlives a test, so it is cleared to keep one from
        // an earlier test out of this one.
        CallAndroidUtil::SetInstance(nullptr);
    }
    WatchVideoToGetCoins& panel() {
        return make<WatchVideoToGetCoins>("FreeCurrency", [&](WatchVideoToGetCoins& w) {
            w.VideoAvailable = &watch;
            w.NoAvailable = &none;
        });
    }
    // Default values are set before the constructor's body runs, so this null does not undo the
    // pointer stored there. The two panels below exist by then as well.
    fw::RecordingHost* host = nullptr;
    fw::GameObject& watch = object("VideoAvailable", false);
    fw::GameObject& none = object("NoVideoPanel", false);
};

TEST_F(FreeCoins, WatchAsksForOneVideoPerPressAndTheRewardGoesToTheHost) {
    testsupport::EventCounter videos{ToviEvents::showVideo};
    WatchVideoToGetCoins& w = panel();
    EXPECT_TRUE(watch.activeSelf());
    EXPECT_FALSE(none.activeSelf());
    for (int i = 1; i <= 3; ++i) {
        press("Watch");
        EXPECT_EQ(videos.count(), static_cast<std::size_t>(i));
    }
    // Close to the real button's name, but not the same, so it must not ask for a video.
    press("Watched");
    EXPECT_EQ(videos.count(), 3u);
    EXPECT_TRUE(host->calls().empty());
    // Three requests and two reports end in one reward: requests do not add up, and the first
    // report uses up what is pending.
    w.afterWatchedVideo(0);
    w.afterWatchedVideo(0); // the same report again
    ASSERT_EQ(host->calls().size(), 1u);
    // The reward is a call to the host without arguments; the count of calls would show a second
    // payment.
    EXPECT_EQ(host->calls()[0], (fw::HostCall{"JniCoin", {}}));
}

TEST_F(FreeCoins, AReportWithNoRequestOrAfterThePanelClosedIsDueNothing) {
    WatchVideoToGetCoins& w = panel();
    w.afterWatchedVideo(0);
    press("Watch");
    // Closing the panel cancels the request just made, and opening it again does not bring it
    // back, so the report that follows pays nothing.
    w.gameObject().setActive(false);
    w.gameObject().setActive(true);
    w.afterWatchedVideo(0);
    EXPECT_TRUE(host->calls().empty());
}

TEST_F(FreeCoins, WithNoVideoTheNotAvailablePanelShows) {
    // Set before the panel is made, since the panel picks which of its two parts to show as it
    // comes up. The other tests leave the flag alone and get the part with the video.
    GameState::of(rt).isVideoAvailableToShow = false;
    panel();
    EXPECT_FALSE(watch.activeSelf());
    EXPECT_TRUE(none.activeSelf());
}

} // namespace
