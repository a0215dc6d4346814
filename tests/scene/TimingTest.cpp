// Delayed calls by name and timed routines.
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/scene/GameObject.h"

using namespace fwtest;

namespace {

// Notes how far each routine has come, so a test can tell a waiting routine from a finished one by
// the last step.
class Waiter : public fw::Component {
  public:
    std::vector<std::string> steps;
    fw::Routine Countdown(float seconds) {
        steps.push_back("begin");
        co_await fw::WaitSeconds{seconds};
        steps.push_back("end");
    }
    // Uses the two waits that do not depend on the time scale, one after the other.
    fw::Routine Frames() {
        steps.push_back("f0");
        co_await fw::NextFrame{};
        steps.push_back("f1");
        co_await fw::WaitRealSeconds{0.5f};
        steps.push_back("real");
    }
};

class TimingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        journal().clear();
        registerProbes(rt.classes());
        rt.log().setEcho(false);
        obj = &rt.createObject("A");
        probe = obj->addComponent<Probe>();
        waiter = obj->addComponent<Waiter>();
    }
    fw::Runtime rt;
    fw::GameObject* obj = nullptr;
    Probe* probe = nullptr;
    Waiter* waiter = nullptr;
};

// Even with no delay the call is not made inside invoke, so a caller can finish its own work
// before Ping runs.
TEST_F(TimingTest, ZeroDelayCallRunsOnALaterFrame) {
    probe->invoke("Ping", 0);
    EXPECT_EQ(probe->calls, 0);
    rt.runFrame(1.0f / 60);
    EXPECT_EQ(probe->calls, 1);
}

TEST_F(TimingTest, RepeatingCallsCanBeCancelledByName) {
    probe->invokeRepeating("Ping", 0.1f, 0.25f);
    rt.runFor(0.6); // due at 0.1, 0.35, 0.6
    EXPECT_EQ(probe->calls, 3);
    EXPECT_TRUE(probe->isInvoking("Ping"));
    probe->cancelInvoke("Ping");
    EXPECT_FALSE(probe->isInvoking("Ping"));
    // Without the cancel, further calls would fall due at 0.85, 1.1 and 1.35 within this second.
    rt.runFor(1.0);
    EXPECT_EQ(probe->calls, 3);
}

TEST_F(TimingTest, DelayedCallsSurviveDeactivationAndEndWithDestruction) {
    probe->invoke("Ping", 0.2f);
    // The call is held for the component and not for its active state, so it still arrives while
    // the object is inactive.
    obj->setActive(false);
    rt.runFor(0.3);
    EXPECT_EQ(probe->calls, 1);

    auto& other = rt.createObject("B");
    auto* p2 = other.addComponent<Probe>();
    p2->invoke("Ping", 0.2f);
    rt.destroy(other);
    rt.runFor(0.5); // no crash, no call
    EXPECT_EQ(journal().end(), std::find(journal().begin(), journal().end(), "p.pingB"));
}

TEST_F(TimingTest, DelayedCallsStandStillWhilePaused) {
    probe->invoke("Ping", 0.5f);
    rt.time().setTimeScale(0);
    rt.runFor(2.0);
    EXPECT_EQ(probe->calls, 0);
    rt.time().setTimeScale(1);
    // The two paused seconds count for nothing, so the full half second is still to run; the extra
    // 0.01 carries it past the due time.
    rt.runFor(0.51);
    EXPECT_EQ(probe->calls, 1);
}

TEST_F(TimingTest, RoutineWaitsScaledSecondsAndCountsOnlyUnpausedTime) {
    waiter->startRoutine(waiter->Countdown(0.9f));
    // Starting a routine runs it at once up to its first wait, before any frame.
    EXPECT_EQ(waiter->steps, std::vector<std::string>{"begin"});
    rt.runFor(0.5);
    rt.time().setTimeScale(0);
    rt.runFor(3.0);
    EXPECT_EQ(waiter->steps.size(), 1u);
    rt.time().setTimeScale(1);
    // Scaled time is now 0.5 + 0 + 0.3 = 0.8, still short of 0.9. The next 0.15 brings it to 0.95
    // and the routine ends.
    rt.runFor(0.3);
    EXPECT_EQ(waiter->steps.size(), 1u);
    rt.runFor(0.15);
    EXPECT_EQ(waiter->steps.back(), "end");
}

TEST_F(TimingTest, RoutineEndsWithDeactivationButNotWithDisabling) {
    waiter->startRoutine(waiter->Countdown(0.2f));
    waiter->setEnabled(false);
    rt.runFor(0.3);
    EXPECT_EQ(waiter->steps.back(), "end");

    waiter->steps.clear();
    waiter->setEnabled(true);
    waiter->startRoutine(waiter->Countdown(0.2f));
    obj->setActive(false);
    // Deactivation ended the routine for good: switching the object back on does not resume it,
    // and "end" is never noted.
    obj->setActive(true);
    rt.runFor(0.5);
    EXPECT_EQ(waiter->steps, std::vector<std::string>{"begin"});
}

TEST_F(TimingTest, RoutineFramesAndRealSecondsIgnoreTheTimeScale) {
    rt.time().setTimeScale(0);
    waiter->startRoutine(waiter->Frames());
    rt.runFrame(1.0f / 60);
    EXPECT_EQ(waiter->steps.back(), "f1");
    // Longer than the half second of real time the routine waits for, with game time still
    // stopped.
    rt.runFor(0.6);
    EXPECT_EQ(waiter->steps.back(), "real");
}

TEST_F(TimingTest, StoppedRoutineNeverResumes) {
    auto h = waiter->startRoutine(waiter->Countdown(0.1f));
    waiter->stopRoutine(h);
    rt.runFor(0.5);
    // The one step is "begin", noted when the routine was started.
    EXPECT_EQ(waiter->steps.size(), 1u);
}

} // namespace

namespace {

class Quick : public fw::Component {
  public:
    int runs = 0;
    // The co_return makes this a coroutine although it never waits, so it is already finished when
    // its first run returns.
    fw::Routine Once() {
        ++runs;
        co_return;
    }
};

TEST(RoutineTest, ARoutineThatEndsInItsFirstRunIsNeverResumedAgain) {
    fw::Runtime rt;
    auto* q = rt.createObject("Q").addComponent<Quick>();
    q->startRoutine(q->Once());
    rt.runFor(0.1);
    EXPECT_EQ(q->runs, 1);
    // The scheduler must have let go of the finished routine, since resuming a coroutine that has
    // ended is undefined behaviour.
    EXPECT_EQ(rt.scheduler().routineCount(), 0u);
}

} // namespace
