// The component lifecycle and the order of one frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/scene/GameObject.h"

using namespace fwtest;
using ::testing::ElementsAre;

namespace {

// Probes write their calls to a journal that is reached through a free function and is not part of
// the fixture. SetUp() clears it so that a test reads its own entries alone.
class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        journal().clear();
        registerProbes(rt.classes());
        rt.log().setEcho(false);
    }
    Probe& probe(fw::GameObject& o, const std::string& label) {
        auto* p = o.addComponent<Probe>();
        // The label is set after addComponent() has returned. Tests that check labelled create and
        // activate entries therefore add the probe to an inactive object and activate it
        // afterwards.
        p->label = label;
        return *p;
    }
    fw::Runtime rt;
};

TEST_F(LifecycleTest, OneFrameRunsStepsInOrder) {
    auto& o = rt.createObject("A");
    o.setActive(false);
    probe(o, "a");
    // Create and activate are written by this call itself. Start waits for the frame and comes
    // ahead of the first tick.
    o.setActive(true);
    rt.runFrame(0.02f); // exactly one physics step
    EXPECT_THAT(journal(),
                ElementsAre("a.create", "a.activate", "a.start", "a.physics", "a.frame", "a.late"));
}

TEST_F(LifecycleTest, InactiveObjectCreatesComponentsOnFirstActivation) {
    auto& o = rt.createObject("A");
    o.setActive(false);
    probe(o, "a");
    rt.runFrame(0.02f);
    EXPECT_TRUE(journal().empty());
    // Creation happens once, on the first activation, while going off and on again repeats just
    // the activate step. No start appears because no frame has run since.
    o.setActive(true);
    o.setActive(false);
    o.setActive(true);
    EXPECT_THAT(journal(), ElementsAre("a.create", "a.activate", "a.deactivate", "a.activate"));
}

TEST_F(LifecycleTest, ActivationCascadesParentsFirstAndDeactivationReachesChildren) {
    auto& parent = rt.createObject("P");
    auto& child = rt.createObject("C", &parent.transform());
    // This alone makes the child inactive in the hierarchy, so neither probe is created yet. The
    // child's own flag stays true, which is why activating the parent brings both to life.
    parent.setActive(false);
    probe(parent, "p");
    probe(child, "c");
    parent.setActive(true);
    // An object finishes both of its steps before its child begins; the creates are not gathered
    // first.
    EXPECT_THAT(journal(), ElementsAre("p.create", "p.activate", "c.create", "c.activate"));
    journal().clear();
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_THAT(journal(), ElementsAre("p.deactivate", "c.deactivate"));
}

TEST_F(LifecycleTest, DisabledComponentStopsTickingButKeepsItsObjectActive) {
    auto& o = rt.createObject("A");
    auto& p = probe(o, "a");
    rt.runFrame(0.01f);
    // Drops the entries of the first frame, start included, so what follows is the effect of
    // disabling alone.
    journal().clear();
    p.setEnabled(false);
    rt.runFrame(0.01f);
    EXPECT_THAT(journal(), ElementsAre("a.deactivate"));
    EXPECT_TRUE(o.activeInHierarchy());
    EXPECT_FALSE(p.isRunning());
}

TEST_F(LifecycleTest, TicksRunInActivationOrder) {
    auto& b = rt.createObject("B");
    auto& a = rt.createObject("A");
    // The probe on A is added first but has to wait for its object, so b starts running earlier
    // and ticks earlier. The order of adding does not decide.
    a.setActive(false);
    probe(a, "a");
    probe(b, "b");
    a.setActive(true);
    rt.runFrame(0.01f);
    EXPECT_THAT(entries(), ::testing::IsSupersetOf({"b.frame", "a.frame"}));
    auto all = journal();
    auto pos = [&](const std::string& s) { return std::find(all.begin(), all.end(), s) - all.begin(); };
    EXPECT_LT(pos("b.frame"), pos("a.frame"));
}

TEST_F(LifecycleTest, TimeScaleZeroStopsPhysicsButNotFrames) {
    auto& o = rt.createObject("A");
    probe(o, "a");
    rt.time().setTimeScale(0);
    rt.runFor(1.0);
    EXPECT_TRUE(entries("a.physics").empty());
    // runFor() uses frames of 1/60 s, hence 60 in a second even while scaled time stands at zero.
    EXPECT_EQ(entries("a.frame").size(), 60u);
    EXPECT_EQ(rt.time().time(), 0.0);
    rt.time().setTimeScale(1);
    rt.runFor(1.0);
    // Physics steps are 0.02 s long, so one second of scaled time holds 50 of them. The paused
    // second leaves none to catch up on.
    EXPECT_EQ(entries("a.physics").size(), 50u);
}

TEST_F(LifecycleTest, FrameTimeIsCappedAtAThirdOfASecond) {
    rt.runFrame(2.0f);
    // A stall of 2 s reaches the scaled clock as a third of a second, while the unscaled delta
    // keeps the full length.
    EXPECT_FLOAT_EQ(rt.time().deltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(rt.time().unscaledDeltaTime(), 2.0f);
}

TEST_F(LifecycleTest, DestroyHappensAtTheEndOfTheFrameAndEmptiesReferences) {
    auto& o = rt.createObject("A");
    auto& child = rt.createObject("C", &o.transform());
    probe(o, "a");
    probe(child, "c");
    fw::ObjectRef ref(&child);
    rt.runFrame(0.01f);
    journal().clear();
    rt.destroy(o);
    // destroy() merely marks the object, so the reference still holds here. The child goes with
    // its parent, although it was not named.
    EXPECT_TRUE(ref);
    // The marked objects live through this whole frame and still tick. Together with the earlier
    // 0.01 s it fills one physics step of 0.02 s, which is why the physics entries are in the
    // list.
    rt.runFrame(0.01f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(rt.find("A"), nullptr);
    // All deactivation steps come before any destruction.
    EXPECT_THAT(entries(), ElementsAre("a.physics", "c.physics", "a.frame", "c.frame", "a.late", "c.late",
                                       "a.deactivate", "c.deactivate", "a.destroy", "c.destroy"));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledTime) {
    auto& o = rt.createObject("A");
    fw::ObjectRef ref(&o);
    // The delay counts scaled time: 0.4 s pass, the paused second adds nothing, and 0.2 s more
    // make 0.6, beyond the 0.5 asked for.
    rt.destroy(o, 0.5f);
    rt.runFor(0.4);
    EXPECT_TRUE(ref);
    rt.time().setTimeScale(0);
    rt.runFor(1.0);
    EXPECT_TRUE(ref);
    rt.time().setTimeScale(1);
    rt.runFor(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, FindConsidersActiveObjectsOnly) {
    auto& a = rt.createObject("Alpha");
    a.setTag("Player");
    auto& b = rt.createObject("Beta", &a.transform());
    b.addComponent<Quiet>();
    EXPECT_EQ(rt.find("Beta"), &b);
    EXPECT_EQ(rt.find("Alpha/Beta"), &b);
    EXPECT_EQ(rt.findWithTag("Player"), &a);
    EXPECT_NE(rt.findObjectOfType<Quiet>(), nullptr);
    // Beta's own flag is untouched. Being inactive through its parent is enough to hide it from
    // the lookups.
    a.setActive(false);
    EXPECT_EQ(rt.find("Beta"), nullptr);
    EXPECT_EQ(rt.findWithTag("Player"), nullptr);
    EXPECT_EQ(rt.findObjectOfType<Quiet>(), nullptr);
}

TEST_F(LifecycleTest, MessageCallsReachDescendantsAndMissingReceiversAreNoError) {
    auto& a = rt.createObject("A");
    auto& b = rt.createObject("B", &a.transform());
    auto& pa = probe(a, "a");
    auto& pb = probe(b, "b");
    // sendMessage() stays on the object itself, while broadcastMessage() goes down to the children
    // too. So a counts both calls and b one. The result tells whether anybody received the
    // message.
    EXPECT_TRUE(a.sendMessage("Ping"));
    EXPECT_EQ(pb.calls, 0);
    EXPECT_TRUE(a.broadcastMessage("Ping", "!"));
    EXPECT_EQ(pa.calls, 2);
    EXPECT_EQ(pb.calls, 1);
    EXPECT_FALSE(a.broadcastMessage("NoSuchMethod"));
}

} // namespace

namespace {

TEST_F(LifecycleTest, ComponentLookupsFollowComponentsAddedAndDestroyed) {
    auto& o = rt.createObject("A");
    // Asking before a component exists matters: an answer of none that was remembered here must
    // not survive the next addComponent().
    EXPECT_EQ(o.getComponent<Probe>(), nullptr);
    EXPECT_EQ(o.getComponent<fw::Component>(), nullptr);
    fwtest::Quiet* quiet = o.addComponent<fwtest::Quiet>();
    EXPECT_EQ(o.getComponent<Probe>(), nullptr) << "asked again after a component came";
    EXPECT_EQ(o.getComponent<fw::Component>(), quiet);
    Probe& first = probe(o, "a");
    Probe& second = probe(o, "b");
    // A lookup by type matches derived classes and gives the first match in the order of adding.
    // Quiet therefore answers for fw::Component while the first probe answers for Probe.
    EXPECT_EQ(o.getComponent<Probe>(), &first);
    EXPECT_EQ(o.getComponent<fw::Component>(), quiet) << "the first of the type, as before";
    rt.destroy(first);
    // The component is forgotten at the end of a frame, so the lookup is asked again only after
    // one has run.
    rt.runFrame(0.01f);
    EXPECT_EQ(o.getComponent<Probe>(), &second) << "the destroyed one is forgotten";
    rt.destroy(*quiet);
    rt.runFrame(0.01f);
    EXPECT_EQ(o.getComponent<fw::Component>(), &second);
}

} // namespace

namespace {

// Classes that take some ticks from a base and declare others, to see that the loop skips only
// the ticks a class leaves empty.
class LateOnly : public fw::Component {
  public:
    std::string label = "l";
    void lateTick() override { journal().push_back(label + ".late"); }
};

class InheritsProbe : public Probe {}; // all three ticks come from Probe, none from Component

class PrivateFrame : public fw::Component {
  public:
    std::string label = "f";

  private:
    // The override is private, yet the loop still reaches it through the virtual in the base
    // class. Finding out which ticks a class overrides must not depend on being able to name them
    // from outside.
    void frameTick() override { journal().push_back(label + ".frame"); }
};

TEST_F(LifecycleTest, OnlyTheTicksAClassOverridesRunAndEachKeepsActivationOrder) {
    // Registering the class lets it be added by name, which returns a base pointer; hence the cast
    // before its label is set. The other classes here are added by type.
    rt.classes().add<LateOnly>("LateOnly");
    auto& o = rt.createObject("A");
    o.setActive(false);
    probe(o, "a");
    static_cast<LateOnly*>(o.addComponent("LateOnly"))->label = "b"; // made by name
    o.addComponent<InheritsProbe>()->label = "c";
    o.addComponent<PrivateFrame>()->label = "d";
    o.addComponent<Quiet>();
    o.setActive(true);
    rt.runFrame(0.02f);
    // The four components are activated together, so each phase follows the order of adding. The
    // classes labelled b and d write nothing but their single tick, so they are absent from create
    // and start.
    EXPECT_THAT(journal(), ElementsAre("a.create", "a.activate", "c.create", "c.activate", "a.start",
                                       "c.start", "a.physics", "c.physics", "a.frame", "c.frame", "d.frame",
                                       "a.late", "b.late", "c.late"));
    // Classes with empty ticks are not visited for them at all.
    EXPECT_EQ(o.getComponent<Quiet>()->ticks(), 0);
    EXPECT_EQ(o.getComponent<LateOnly>()->ticks(), fw::Component::kLateTick);

    // A component that starts running again ticks after those that kept running.
    auto& a = *o.getComponent<Probe>();
    // Switching the component off and on moves it behind the others in each phase. Its start does
    // not run a second time, and the journal is cleared afterwards so that the toggle leaves no
    // entries.
    a.setEnabled(false);
    a.setEnabled(true);
    journal().clear();
    rt.runFrame(0.02f);
    EXPECT_THAT(journal(), ElementsAre("c.physics", "a.physics", "c.frame", "d.frame", "a.frame", "b.late",
                                       "c.late", "a.late"));
}

} // namespace
