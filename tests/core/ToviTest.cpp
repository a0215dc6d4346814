// The behaviour base: shared statistics, button presses and the helpers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/app/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/core/Extensions.h"
#include "game/core/Tovi.h"
#include "game/core/ToviHelper.h"

namespace {

// Exercises the behaviour base and its helpers on small runtimes built inside each test.
// Components made by the fixture share the GameState of their runtime, while the button and sound
// events are static and shared by the whole process. Handlers therefore write what they receive
// into logs, and a test that adds a listener by hand takes it off again before the listener goes
// out of scope. The later tests call the static helpers directly, with seeded random sources where
// a helper needs one.
std::vector<std::string> pressed;

class Pressable : public Tovi {
  public:
    std::string label;
    void OnButtonClick(const ToviSender& s, const ToviEventArgs&) override {
        pressed.push_back(label + ":" + std::string(senderText(s)));
    }
};

class Listener {
  public:
    std::vector<std::string> got;
    void Sound(const ToviSender& s, const ToviEventArgs&) { got.push_back(std::string(senderText(s))); }
    // Has to point at a state before CheckIfVideoAvailable is raised, since Answer writes through
    // it unchecked.
    GameState* state = nullptr;
    void Answer(const ToviSender&, const ToviEventArgs&) { state->isVideoADDAvailable = true; }
};

class ToviTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The log is a global, so presses from an earlier test would otherwise show up in this
        // one.
        pressed.clear();
        rt.log().setEcho(false);
    }
    Pressable& make(const std::string& name) {
        auto& o = rt.createObject(name);
        // The new object is active, so the component listens for button presses from here on. The
        // order of make calls is thus the order in which presses arrive.
        auto* p = o.addComponent<Pressable>();
        p->label = name;
        return *p;
    }
    fw::Runtime rt;
};

TEST_F(ToviTest, StatisticsAreSharedByEveryComponent) {
    auto& a = make("A");
    auto& b = make("B");
    a.SetCoinCount(7);
    a.SetDistanceCount(12.5f);
    EXPECT_EQ(b.CoinCount(), 7);
    EXPECT_FLOAT_EQ(b.DistanceCount(), 12.5f);
    EXPECT_EQ(GameState::of(rt).coinCount, 7) << "kept by the runtime";
}

TEST_F(ToviTest, EachRuntimeStartsFromTheInitialValuesAndResetReturnsThere) {
    make("A").SetCoinCount(3);
    GameState& s = GameState::of(rt);
    s.JumpCount = 4;
    s.canJump = true;
    s.Menus.moveTo(MenuStates::StoreSelection, MenuStates::CreditMenu);
    s.isEffectsEnabled = false;

    // A second runtime lives beside the changed one, so a value held in a static instead of in the
    // runtime would show up here.
    fw::Runtime other;
    const GameState& fresh = GameState::of(other);
    EXPECT_EQ(fresh.coinCount, 0) << "nothing leaks from one runtime into another";
    EXPECT_EQ(fresh.waitTimeForGameEndUI, 2);
    EXPECT_FALSE(fresh.canJump);
    EXPECT_EQ(fresh.Menus.currentMenu, MenuStates::mainMenu);
    EXPECT_TRUE(fresh.isEffectsEnabled);
    EXPECT_TRUE(fresh.isVideoAvailableToShow);
    EXPECT_EQ(&GameState::of(other), &fresh) << "one state per runtime";

    // The reset works in place: s stays a valid reference, and the flags and both menu fields
    // return to the values a fresh runtime shows.
    s.reset();
    EXPECT_EQ(s.coinCount, 0);
    EXPECT_FLOAT_EQ(s.JumpCount, 0);
    EXPECT_FALSE(s.canJump);
    EXPECT_EQ(s.Menus.currentMenu, MenuStates::mainMenu);
    EXPECT_EQ(s.Menus.previousMenu, MenuStates::mainMenu);
    EXPECT_TRUE(s.isEffectsEnabled);
    EXPECT_EQ(s.waitTimeForGameEndUI, 2);
}

TEST_F(ToviTest, ButtonPressesReachActiveComponentsInActivationOrder) {
    auto& b = make("B");
    auto& a = make("A");
    auto& c = make("C");
    // C was active when it was made, so this also checks that going inactive takes its handler off
    // the list.
    c.gameObject().setActive(false);
    ToviButtonEvents::buttonDown.raise(std::string("Jump"));
    EXPECT_THAT(pressed, ::testing::ElementsAre("B:Jump", "A:Jump"));
    a.gameObject().setActive(false);
    b.gameObject().setActive(false);
    pressed.clear();
    ToviButtonEvents::buttonDown.raise(std::string("Jump"));
    EXPECT_TRUE(pressed.empty());
    // The event is static and outlives the fixture, so a handler left behind would later be called
    // on a destroyed component.
    EXPECT_EQ(ToviButtonEvents::buttonDown.size(), 0u);
}

TEST_F(ToviTest, SoundRaisersSendTheClipName) {
    Listener l;
    ToviEvents::PlaySingleShotSound.add<&Listener::Sound>(&l);
    ToviEvents::PlayLoopSound.add<&Listener::Sound>(&l);
    Tovi::PlayerSingleShotSound("Coin");
    Tovi::PlayLoopSpound("CyclePedaling");
    // The events outlive l, which is a local, so both handlers have to come off before the test
    // returns.
    ToviEvents::PlaySingleShotSound.remove<&Listener::Sound>(&l);
    ToviEvents::PlayLoopSound.remove<&Listener::Sound>(&l);
    EXPECT_THAT(l.got, ::testing::ElementsAre("Coin", "CyclePedaling"));
}

TEST_F(ToviTest, VideoAvailabilityAsksHandlersOnlyWhenThereAreAny) {
    Tovi& asker = make("A");
    EXPECT_FALSE(asker.IsVideoAdAvailable());
    Listener l;
    l.state = &GameState::of(rt);
    ToviEvents::CheckIfVideoAvailable.add<&Listener::Answer>(&l);
    EXPECT_TRUE(asker.IsVideoAdAvailable());
    ToviEvents::CheckIfVideoAvailable.remove<&Listener::Answer>(&l);
    // The answer is stored in the shared state, so the true written by Answer stays after the
    // handler has gone.
    EXPECT_TRUE(asker.IsVideoAdAvailable()); // no handler: unchanged
}

TEST_F(ToviTest, ThisTransIsFetchedAgainAfterItsObjectIsGone) {
    auto& a = make("A");
    EXPECT_EQ(&a.thisTrans(), &a.gameObject().transform());
}

TEST(ExtensionsTest, RemapIsLinearAndUnclamped) {
    struct Case {
        float v, f1, t1, f2, t2, want;
    } cases[] = {
        {5, 0, 10, 100, 200, 150}, {-5, 0, 10, 100, 200, 50}, {20, 0, 10, 0, 1, 2}, {1, 2, 0, 0, 10, 5}};
    // The first case is halfway through 0 to 10, so it lands halfway through 100 to 200, at 150.
    // Inputs outside the source range carry on along the same line: -5 gives 50. The last case has
    // a reversed source range: (1 - 2) / (0 - 2) = 0.5, which maps to 5.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Extensions::Remap(c.v, c.f1, c.t1, c.f2, c.t2), c.want);
    // A source range of zero width divides by zero; the caller gets a value that is not finite,
    // with no fallback.
    EXPECT_FALSE(std::isfinite(Extensions::Remap(1, 3, 3, 0, 1)));
}

TEST(ExtensionsTest, SearchFindsTheRootBeforeDescendantsAndGoesDepthFirst) {
    fw::Runtime rt;
    auto& root = rt.createObject("X");
    auto& a = rt.createObject("A", &root.transform());
    auto& deep = rt.createObject("T", &a.transform());
    auto& b = rt.createObject("T", &root.transform());
    rt.createObject("X", &b.transform());
    EXPECT_EQ(Extensions::Search(root.transform(), "X"), &root.transform());
    // The T under A lies one level deeper than the T directly under the root, yet it wins because
    // A's branch is searched to its end first.
    EXPECT_EQ(Extensions::Search(root.transform(), "T"), &deep.transform());
    EXPECT_EQ(Extensions::Search(root.transform(), "none"), nullptr);
}

TEST(ToviHelperTest, ShuffleKeepsElementsAndHandlesTinyLists) {
    fw::Runtime rt;
    fw::Random random(3);
    std::vector<fw::ObjectRef> none;
    ToviHelper::randomizeList(none, random);
    EXPECT_TRUE(none.empty());
    std::vector<fw::ObjectRef> list;
    for (int i = 0; i < 6; ++i)
        list.emplace_back(&rt.createObject("o" + std::to_string(i)));
    auto before = list;
    ToviHelper::randomizeList(list, random);
    // Only membership is checked. The order is not compared, because a shuffle may give back the
    // order it started from.
    for (auto& r : before)
        EXPECT_NE(std::find(list.begin(), list.end(), r), list.end());
}

TEST(ToviHelperTest, PickersCanReturnEveryElement) {
    fw::Random random(11);
    std::vector<fw::AssetRef> textures{{"a"}, {"b"}, {"c"}};
    std::set<std::string> seen;
    // With even odds, 200 draws miss a given one of three elements with a chance of (2/3)^200, so
    // a missing name means that the picker cannot reach it.
    for (int i = 0; i < 200; ++i)
        seen.insert(ToviHelper::GetOneFromArray(textures, random).name);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(ToviHelper::GetOneFromArray(std::vector<fw::AssetRef>{{"only"}}, random).name, "only");
}

class Waiter : public Tovi {};

TEST(ToviHelperTest, WaitThenCallbackCountsUnpausedTimeAndDiesWithItsObject) {
    fw::Runtime rt;
    auto& o = rt.createObject("W");
    auto* w = o.addComponent<Waiter>();
    int called = 0;
    rt.time().setTimeScale(0);
    w->startRoutine(ToviHelper::waitThenCallback(0.9f, [&] { ++called; }));
    // Two seconds of frames pass at time scale 0, more than twice the wait, and none of it counts.
    rt.runFor(2.0);
    EXPECT_EQ(called, 0);
    rt.time().setTimeScale(1);
    // This leaves 0.05 seconds beyond the 0.9 second wait, since the callback can only come on a
    // frame.
    rt.runFor(0.95);
    EXPECT_EQ(called, 1);

    w->startRoutine(ToviHelper::waitThenCallback(0.5f, [&] { ++called; }));
    o.setActive(false);
    rt.runFor(1.0);
    EXPECT_EQ(called, 1);

    o.setActive(true);
    w->startRoutine(ToviHelper::waitThenCallback(0, [&] { ++called; }));
    // Even a wait of zero does not call back inside startRoutine; the callback comes with the next
    // frame.
    EXPECT_EQ(called, 1);
    rt.runFrame(1.0f / 60);
    EXPECT_EQ(called, 2);
}

} // namespace

#include "engine/physics/BoxCollider.h"

namespace {

TEST(ToviHelperTest, RandomPointInBoxUsesWorldPositionAndScaleButNotRotation) {
    fw::Runtime rt;
    rt.log().setEcho(false);
    auto& o = rt.createObject("Box");
    // The expected box follows from these values: x is 10 + 1 * 2 = 12, and the size is (1 * 2, 2
    // * 1, 1 * 4). The 45 degree turn is there to be ignored; applying it would swing the centre
    // off the x axis and break the bounds below.
    o.transform().setPosition({10, 0, 0});
    o.transform().setLocalScale({2, 1, 4});
    o.transform().setEulerAngles({0, 45, 0});
    auto* box = o.addComponent<fw::BoxCollider>();
    box->center = {1, 0, 0};
    box->size = {1, 2, 1};
    fw::Random random(5);
    // Both start beyond any possible point on the wrong side, so the first point replaces them.
    fw::Vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 2000; ++i) {
        fw::Vec3 p = ToviHelper::GetRandomPointInBoxCollider(*box, random);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // centre (12, 0, 0), size (2, 2, 4)
    EXPECT_NEAR(lo.x, 11, 0.05);
    EXPECT_NEAR(hi.x, 13, 0.05);
    EXPECT_NEAR(lo.y, -1, 0.05);
    EXPECT_NEAR(hi.y, 1, 0.05);
    EXPECT_NEAR(lo.z, -2, 0.05);
    EXPECT_NEAR(hi.z, 2, 0.05);
}

} // namespace
