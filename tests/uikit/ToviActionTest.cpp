// Trigger actions: which event fires which state, the contact filters and the target they leave,
// calls by name, the delay, the tasks, the scene's call lists, and the coin effect built from them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiModule.h"
#include "game/core/ToviEvents.h"
#include "game/uikit/ToviAction.h"
#include "game/uikit/UikitComponents.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The step that frames() passes to runFrame, a sixtieth of a second. Tests that count seconds call
// runFor instead.
constexpr float kFrame = 1.0f / 60.0f;

// Both Pinged and Bus append here in the order they are called, so a single matcher checks order
// as well as content. It outlives each test, so the fixture empties it at the start and loops
// empty it between cases.
std::vector<std::string> heard;

/// Counts the calls of its method "Ping" as "NAME.Ping(ARG)".
class Pinged : public fw::Component {
  public:
    // The callback captures this, so it may be called only while the component exists. On an
    // object B, the argument "first" is recorded as "B.Ping(first)" and no text as "B.Ping()".
    void describe(fw::FieldVisitor& f) override {
        f.method("Ping", [this](std::string_view arg) {
            heard.push_back(gameObject().name() + ".Ping(" + std::string(arg) + ")");
        });
    }
};

// Turns five game events into text such as "shot:Coin". It does not subscribe itself: the fixture
// adds and removes each handler.
struct Bus {
    static void line(const char* what, const ToviSender& s) {
        // The '#' marks a sender that holds an int. AddCoins with the value "25" must give
        // "coins:#25"; a sender still holding text would give "coins:25" and fail the comparison.
        std::string v = std::holds_alternative<int>(s) ? "#" + std::to_string(std::get<int>(s))
                                                       : std::string(senderText(s));
        heard.push_back(std::string(what) + ":" + v);
    }
    void Shot(const ToviSender& s, const ToviEventArgs&) { line("shot", s); }
    void Loop(const ToviSender& s, const ToviEventArgs&) { line("loop", s); }
    void Stop(const ToviSender& s, const ToviEventArgs&) { line("stop", s); }
    void Coins(const ToviSender& s, const ToviEventArgs&) { line("coins", s); }
    void Score(const ToviSender& s, const ToviEventArgs&) { line("score", s); }
};

// Fills in only the other object and leaves the remaining contact fields at their defaults. The
// contact points at the object, which must stay alive while the handler runs.
fw::ContactInfo contactWith(fw::GameObject& other) {
    fw::ContactInfo c;
    c.other = &other;
    return c;
}

// Compares component by component with an absolute tolerance, since world values pass through
// rotations. Angles are not wrapped: 0 and 360 degrees count as different.
void expectNear(const fw::Vec3& a, const fw::Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Gives each test its own Runtime and a Bus connected to the game's events. Those events are
// reached without an instance and outlast the fixture, so every connection made in the constructor
// has to be undone in the destructor.
class ToviActionTest : public ::testing::Test {
  protected:
    ToviActionTest() {
        heard.clear();
        // Turning the echo off does not empty the log: tests still look up messages with
        // contains().
        rt.log().setEcho(false);
        registerUikitComponents(rt.classes());
        ToviEvents::PlaySingleShotSound.add<&Bus::Shot>(&bus);
        ToviEvents::PlayLoopSound.add<&Bus::Loop>(&bus);
        ToviEvents::StopLoopSound.add<&Bus::Stop>(&bus);
        ToviEvents::AddCoins.add<&Bus::Coins>(&bus);
        ToviEvents::AddScore.add<&Bus::Score>(&bus);
    }
    // Keep this list in step with the constructor. A handler left behind would call into a
    // destroyed Bus when a later test raises the event. The body runs before the members are
    // destroyed, so nothing raised while rt is torn down reaches bus.
    ~ToviActionTest() override {
        ToviEvents::PlaySingleShotSound.remove<&Bus::Shot>(&bus);
        ToviEvents::PlayLoopSound.remove<&Bus::Loop>(&bus);
        ToviEvents::StopLoopSound.remove<&Bus::Stop>(&bus);
        ToviEvents::AddCoins.remove<&Bus::Coins>(&bus);
        ToviEvents::AddScore.remove<&Bus::Score>(&bus);
    }

    /// An action on a new object, set up before the object becomes active.
    ToviAction& action(const std::string& name, std::function<void(ToviAction&)> setUp,
                       fw::Transform* parent = nullptr) {
        auto& o = rt.createObject(name, parent);
        // Without this the action could be enabled while it still has its default fields, before
        // setUp has filled them in.
        o.setActive(false);
        auto* a = o.addComponent<ToviAction>();
        setUp(*a);
        // An action that keeps its default SelectionState fires on this activation. With no delay
        // its task has already run when action() returns, so such tests check the result at once.
        o.setActive(true);
        return *a;
    }
    /// An action whose task tells which of them ran: the sound named after its object.
    ToviAction& telling(const std::string& name, ActionState state) {
        // Capturing by reference is sound because action() calls the lambda before it returns.
        // Callers may still set ScriptName on the result, as the name is compared when a call
        // arrives.
        return action(name, [&](ToviAction& a) {
            a.SelectionState = state;
            a.selectedTask = TaskType::PlaySingleShotSound;
            a.value = name;
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.runFrame(kFrame);
    }

    fw::Runtime rt;
    Bus bus;
};

// Sends the same seven events to an action in each state and collects those after which something
// was heard. Enabling has to be noted first, as it happens inside telling(), and disabling comes
// last, so the other events meet an active object.
TEST_F(ToviActionTest, EachStateFiresOnItsOwnEventOnly) {
    struct Case {
        ActionState state;
        const char* event;
    };
    const Case cases[] = {
        {ActionState::OnEnable, "enable"},        {ActionState::OnDisable, "disable"},
        {ActionState::OnTriggerEnter, "enter"},   {ActionState::OnTriggerExit, "exit"},
        {ActionState::OnCollisionEnter, "begin"}, {ActionState::OnCollisionExit, "end"},
        {ActionState::ScriptCall, "call"},
    };
    auto& other = rt.createObject("Other");
    for (const Case& c : cases) {
        heard.clear();
        auto& a = telling("Fired", c.state);
        // Every case gets the matching name, so for the other six states it is the state alone
        // that keeps the "Go" call from firing.
        a.ScriptName = "Go";
        std::vector<std::string> fired;
        // Credits whatever was heard since the last clearing to the event just sent, then clears
        // it so that it cannot count for the next one.
        auto note = [&](const char* event) {
            if (!heard.empty()) fired.push_back(event);
            heard.clear();
        };
        note("enable");
        a.onTriggerEnter(contactWith(other));
        note("enter");
        a.onTriggerLeave(contactWith(other));
        note("exit");
        a.onCollisionBegin(contactWith(other));
        note("begin");
        a.onCollisionEnd(contactWith(other));
        note("end");
        ToviEvents::ToviActionCall.raise(std::string("Go"));
        note("call");
        a.gameObject().setActive(false);
        note("disable");
        EXPECT_THAT(fired, ElementsAre(c.event));
        // Destruction completes at the end of a frame, so one frame is run to keep this action
        // from hearing the next case's events.
        rt.destroy(a.gameObject());
        frames(1);
    }
}

TEST_F(ToviActionTest, ContactFiltersMatchByContainmentAndOnlyAcceptedContactsSetTheTarget) {
    struct Case {
        OtherObject filter;
        std::string text;
        bool fires;
    };
    // The object's tag or name has to contain the filter text, with case respected: "Rid" is found
    // in "Rider", but "player" is not found in "Player".
    const Case cases[] = {
        {OtherObject::AnyOne, "whatever", true},
        {OtherObject::SpecifiedTag, "Play", true}, // part of the tag "Player"
        {OtherObject::SpecifiedTag, "Player", true},
        {OtherObject::SpecifiedTag, "Rider", false}, // the name, not the tag
        {OtherObject::SpecifiedTag, "player", false},
        {OtherObject::SpecifiedName, "Rid", true},
        {OtherObject::SpecifiedName, "Player", false},
        {OtherObject::SpecifiedName, "", true},
    };
    auto& rider = rt.createObject("Rider");
    rider.setTag("Player");
    auto& before = rt.createObject("Before");
    for (const Case& c : cases) {
        heard.clear();
        auto& a = telling("Gate", ActionState::OnTriggerEnter);
        a.SelectedObject = c.filter;
        a.otherObjectName = c.text;
        // Starting from another object shows that a refused contact leaves the target as it was,
        // neither replaced nor cleared.
        a.Target = &before;
        a.onTriggerEnter(contactWith(rider));
        EXPECT_EQ(!heard.empty(), c.fires) << static_cast<int>(c.filter) << " '" << c.text << "'";
        EXPECT_EQ(a.Target.get(), c.fires ? &rider : &before) << c.text;
        rt.destroy(a.gameObject());
        frames(1);
    }
}

// Contact handlers store the target whatever the action's state is, and the task reads it only
// when it runs. The contact and the call can therefore be separate events.
TEST_F(ToviActionTest, AnyAcceptedContactSetsTheTargetThatALaterByCollisionTaskUses) {
    auto& box = rt.createObject("Box");
    auto& a = action("Hider", [](ToviAction& x) {
        x.SelectionState = ActionState::ScriptCall;
        x.ScriptName = "Hide";
        x.selectedTask = TaskType::Deactivate;
        x.findMethod = TargetFindMedhtod::byCollision;
    });
    a.onCollisionEnd(contactWith(box)); // not this action's state, yet it keeps the object
    // The contact alone must not run the task; only the call below does.
    EXPECT_TRUE(box.activeSelf());
    ToviEvents::ToviActionCall.raise(std::string("Hide"));
    EXPECT_FALSE(box.activeSelf());
}

// One name too short and one too long rule out the containment matching that contact filters use.
// The fourth action has the right name but the wrong state.
TEST_F(ToviActionTest, ACallByNameRunsOnlyScriptCallActionsWithExactlyThatName) {
    telling("Exact", ActionState::ScriptCall).ScriptName = "EmitCoinParticle";
    telling("Shorter", ActionState::ScriptCall).ScriptName = "EmitCoin";
    telling("Longer", ActionState::ScriptCall).ScriptName = "EmitCoinParticles";
    telling("OtherState", ActionState::OnTriggerEnter).ScriptName = "EmitCoinParticle";
    ToviEvents::ToviActionCall.raise(std::string("EmitCoinParticle"));
    EXPECT_THAT(heard, ElementsAre("shot:Exact"));
    heard.clear();
    // A call whose sender is a number, or that has no sender, names no script and fires nothing.
    ToviEvents::ToviActionCall.raise(42);
    ToviEvents::ToviActionCall.raise();
    EXPECT_THAT(heard, IsEmpty());
}

TEST_F(ToviActionTest, TheDelayRunsTheTaskThatLongAfterTheEvent) {
    auto& a = action("Late", [](ToviAction& x) {
        x.DelayInAction = 0.5f;
        x.selectedTask = TaskType::PlaySingleShotSound;
        x.value = "Late";
    });
    // The checks fall at 0.45 and about 0.55 seconds, on either side of the 0.5 second delay, so
    // they do not hang on the exact frame in which it ends.
    rt.runFor(0.45);
    EXPECT_THAT(heard, IsEmpty());
    rt.runFor(0.1);
    EXPECT_THAT(heard, ElementsAre("shot:Late"));
    heard.clear();
    // Enabling again starts a new delay. It is cut off 0.2 seconds in, and the last check comes
    // about 0.7 seconds after the event, well past the time the task was due.
    a.gameObject().setActive(false);
    a.gameObject().setActive(true);
    rt.runFor(0.2);
    a.gameObject().setActive(false); // a pending task ends with its object's deactivation
    rt.runFor(0.5);
    EXPECT_THAT(heard, IsEmpty());
}

TEST_F(ToviActionTest, TargetsAreFoundByNameTagOrThisObject) {
    auto& named = rt.createObject("Lamp");
    auto& tagged = rt.createObject("Crate");
    tagged.setTag("Props");
    struct Case {
        TargetFindMedhtod how;
        std::string value;
        fw::GameObject* expected;
    };
    for (const Case& c :
         {Case{TargetFindMedhtod::byName, "Lamp", &named}, Case{TargetFindMedhtod::byTag, "Props", &tagged},
          Case{TargetFindMedhtod::byName, "Nobody", nullptr}}) {
        auto& a = action("Finder", [&](ToviAction& x) {
            x.SelectionState = ActionState::ScriptCall;
            x.findMethod = c.how;
            x.value = c.value;
            x.selectedTask = TaskType::Deactivate;
        });
        // Runs the action directly, with no event needed.
        a.ProcessAction();
        if (c.expected) {
            EXPECT_FALSE(c.expected->activeSelf());
            c.expected->setActive(true);
        } else {
            EXPECT_TRUE(rt.log().contains("ToviAction on Finder: no target for its task"));
        }
        rt.destroy(a.gameObject());
        frames(1);
    }
    // findMethod keeps its default here, which makes the action's own object the target.
    auto& self = action("Self", [](ToviAction& x) {
        x.SelectionState = ActionState::ScriptCall;
        x.selectedTask = TaskType::Deactivate;
    });
    self.ToviEvent();
    EXPECT_FALSE(self.gameObject().activeSelf());
}

// These actions fire on activation, so heard is complete as soon as action() returns.
TEST_F(ToviActionTest, BusTasksRaiseTheirEventWithTheValue) {
    struct Case {
        TaskType task;
        std::string value;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {TaskType::PlaySingleShotSound, "Coin", {"shot:Coin"}},
        {TaskType::PlayLoopSound, "gameplayBg", {"loop:gameplayBg"}},
        {TaskType::StopLoopSound, "gameplayBg", {"stop:gameplayBg"}},
        {TaskType::AddCoins, "25", {"coins:#25"}},
        {TaskType::AddScore, "-3", {"score:#-3"}},
        {TaskType::AddCoins, "25 coins", {}},
        {TaskType::AddScore, "", {}},
    };
    for (const Case& c : cases) {
        heard.clear();
        auto& a = action("Task", [&](ToviAction& x) {
            x.selectedTask = c.task;
            x.value = c.value;
        });
        EXPECT_EQ(heard, c.expected) << c.value;
        // An empty expectation stands for a refused value: no event is raised and the log quotes
        // the text. "25 coins" is refused as a whole, not read as 25.
        if (c.expected.empty()) {
            EXPECT_TRUE(rt.log().contains("value '" + c.value + "' is not a whole number"));
        }
        rt.destroy(a.gameObject());
        frames(1);
    }
}

TEST_F(ToviActionTest, MessageTasksReachTheTargetOrItsWholeTreeAndAMissingReceiverIsNoError) {
    auto& top = rt.createObject("Top");
    top.addComponent<Pinged>();
    auto& child = rt.createObject("Child", &top.transform());
    child.addComponent<Pinged>();
    // The child can answer "Ping" too, so hearing only the top object shows that SendMessage does
    // not descend. BroadCastMessage reaches the parent before the child.
    for (TaskType task : {TaskType::SendMessage, TaskType::BroadCastMessage}) {
        heard.clear();
        auto& a = action("Caller", [&](ToviAction& x) {
            x.SelectionState = ActionState::ScriptCall;
            x.findMethod = TargetFindMedhtod::byName;
            x.value = "Top";
            x.selectedTask = task;
            x.functionName = "Ping";
        });
        a.ToviEvent();
        if (task == TaskType::SendMessage) {
            EXPECT_THAT(heard, ElementsAre("Top.Ping()"));
        } else
            EXPECT_THAT(heard, ElementsAre("Top.Ping()", "Child.Ping()"));
        a.functionName = "NoSuchMethod";
        // No expectation follows: the test passes if the call simply returns.
        a.ToviEvent();
        rt.destroy(a.gameObject());
        frames(1);
    }
}

TEST_F(ToviActionTest, DestroyTasksRemoveTheirObjectAtTheEndOfTheFrame) {
    auto& victim = rt.createObject("Victim");
    auto& a = action("Bomb", [](ToviAction& x) {
        x.SelectionState = ActionState::ScriptCall;
        x.findMethod = TargetFindMedhtod::byName;
        x.value = "Victim";
        x.selectedTask = TaskType::DestroyTarget;
    });
    a.ToviEvent();
    EXPECT_FALSE(victim.isDestroyed());
    frames(1);
    EXPECT_EQ(rt.find("Victim"), nullptr);
    // The action still searches for "Victim", which is gone, so this also shows that the task acts
    // on its own object whatever the search would find.
    a.selectedTask = TaskType::DestroyThisObject;
    a.ToviEvent();
    frames(1);
    EXPECT_EQ(rt.find("Bomb"), nullptr);
}

TEST_F(ToviActionTest, TransformTasksUseWorldSpaceWhenIsLocalIsSetAndLocalSpaceWhenClear) {
    // The parent is both moved and turned, so local and world results differ and a mix-up of the
    // two spaces shows.
    auto& parent = rt.createObject("Parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    auto& child = rt.createObject("Child", &parent.transform());
    auto run = [&](TaskType task, bool isLocal, fw::Vec3 position, fw::Vec3 rotation = {0, 0, 0},
                   fw::Vec3 scale = {1, 1, 1}) {
        // Each run starts from the child's rest pose, so the expected values do not build on
        // earlier runs.
        child.transform().setLocalPosition({0, 0, 0});
        child.transform().setLocalEulerAngles({0, 0, 0});
        child.transform().setLocalScale({1, 1, 1});
        auto& a = action("Mover", [&](ToviAction& x) {
            x.SelectionState = ActionState::ScriptCall;
            x.findMethod = TargetFindMedhtod::byName;
            x.value = "Child";
            x.selectedTask = task;
            x.isLocal = isLocal;
            x.position = position;
            x.rotation = rotation;
            x.Scale = scale;
        });
        a.ToviEvent();
        rt.destroy(a.gameObject());
        frames(1);
    };
    fw::Transform& t = child.transform();

    // In the world this local position is (13, 2, -1): the quarter turn takes (1, 2, 3) to (3, 2,
    // -1), and the parent adds 10 to x.
    run(TaskType::SetPosition, false, {1, 2, 3});
    expectNear(t.localPosition(), {1, 2, 3});
    run(TaskType::SetPosition, true, {1, 2, 3});
    expectNear(t.position(), {1, 2, 3});

    run(TaskType::SetRotation, false, {}, {0, 30, 0});
    expectNear(t.localEulerAngles(), {0, 30, 0});
    // With the parent turned by 90 degrees, a world angle of 30 means a local angle of -60.
    run(TaskType::SetRotation, true, {}, {0, 30, 0});
    expectNear(t.eulerAngles(), {0, 30, 0});

    run(TaskType::SetScale, true, {0, 0, 0}, {0, 0, 0}, {2, 3, 4});
    expectNear(t.localScale(), {2, 3, 4});

    run(TaskType::SetTransfrom, false, {1, 0, 0}, {0, 45, 0}, {2, 2, 2});
    expectNear(t.localPosition(), {1, 0, 0});
    expectNear(t.localEulerAngles(), {0, 45, 0});
    expectNear(t.localScale(), {2, 2, 2});

    // The child faces the parent's +x: one step forward in its own axes is +x in the world.
    run(TaskType::Translate, false, {0, 0, 1});
    expectNear(t.position(), {11, 0, 0});
    run(TaskType::Translate, true, {0, 0, 1});
    expectNear(t.position(), {10, 0, 1});

    // Both turns are about the y axis, so they add up: 90 from the parent and 30 from the task.
    run(TaskType::Rotate, false, {}, {0, 30, 0});
    expectNear(t.eulerAngles(), {0, 120, 0});
    run(TaskType::Rotate, true, {}, {30, 0, 0});
    // Compares directions, since one rotation can have several sets of Euler angles. The world
    // turn is multiplied on the left: the yaw takes forward to +x, and a turn about the world's x
    // axis leaves it there. A turn about the child's own x axis would tilt it.
    expectNear(t.rotation() * fw::Vec3(0, 0, 1),
               fw::quatFromEuler({30, 0, 0}) * fw::quatFromEuler({0, 90, 0}) * fw::Vec3(0, 0, 1));
}

TEST_F(ToviActionTest, SceneEventsCallTheirListInOrder) {
    auto& a = rt.createObject("A");
    a.addComponent<Pinged>();
    auto& b = rt.createObject("B");
    b.addComponent<Pinged>();
    auto& act = action("List", [&](ToviAction& x) {
        x.SelectionState = ActionState::ScriptCall;
        x.ScriptName = "Go";
        x.SelectionActionType = ActionType::SceneEvents;
        // B comes before A, the reverse of their creation, so the result shows the list's order.
        // The entry with no object and the one with an unknown method add nothing.
        x.ActionEvent = {{&b, "Ping", "first"}, {&a, "Ping", ""}, {{}, "Ping", "gone"}, {&b, "Missing", ""}};
    });
    ToviEvents::ToviActionCall.raise(std::string("Go"));
    EXPECT_THAT(heard, ElementsAre("B.Ping(first)", "A.Ping()"));
    EXPECT_TRUE(act.gameObject().activeSelf()) << "the task list is not run";
}

// ScriptName has two uses: the name a ScriptCall action listens for and the name a
// ToviActionScriptCall task raises. An action with both settings would answer its own call.
TEST_F(ToviActionTest, ActionsCallOtherActionsByNameAndADualScriptCallRunsOnce) {
    action("Caller", [](ToviAction& x) {
        x.selectedTask = TaskType::ToviActionScriptCall;
        x.ScriptName = "Pop";
        x.SelectionState = ActionState::OnTriggerEnter;
    });
    telling("Popper", ActionState::ScriptCall).ScriptName = "Pop";
    rt.find("Caller")->getComponent<ToviAction>()->ToviEvent();
    EXPECT_THAT(heard, ElementsAre("shot:Popper"));

    heard.clear();
    auto& loop = action("Loop", [](ToviAction& x) {
        x.SelectionState = ActionState::ScriptCall;
        x.selectedTask = TaskType::ToviActionScriptCall;
        x.ScriptName = "Pop";
    });
    // The warning is logged while the action is being set up, before it has run.
    EXPECT_TRUE(rt.log().contains("Dual Script Call Wont Work"));
    loop.ProcessAction(); // would call itself for ever
    EXPECT_THAT(heard, ElementsAre("shot:Popper"));
}

// Reads the sparkle's own state rather than sounds or scores, so it connects no Bus.
class CoinEffectTest : public ::testing::Test {
  protected:
    CoinEffectTest() {
        rt.log().setEcho(false);
        fw::registerUiComponents(rt.classes());
        fw::installUi(rt);
        registerUikitComponents(rt.classes());
    }
    fw::Runtime rt;
};

TEST_F(CoinEffectTest, EachCoinPickUpFlashesTheSparkleAndRestartsIt) {
    rt.instantiate(rt.loadTemplate("fx/CoinEffect"));
    fw::GameObject* sparkle = rt.find("CoinEffect")->findChild("Sparkle");
    ASSERT_NE(sparkle, nullptr);
    // Lets anything that starts with the effect run out, so the sparkle is seen at rest before the
    // first coin.
    rt.runFor(0.5);
    EXPECT_FALSE(sparkle->activeSelf());

    ToviEvents::ToviActionCall.raise(std::string("EmitCoinParticle"));
    EXPECT_TRUE(sparkle->activeSelf());
    // No frame has run since the call, so the small starting scale is set within the call itself.
    EXPECT_LT(sparkle->transform().localScale().x, 1.0f);
    rt.runFor(0.2);
    EXPECT_TRUE(sparkle->activeSelf());
    EXPECT_GT(sparkle->transform().localScale().x, 1.0f);
    ToviEvents::ToviActionCall.raise(std::string("EmitCoinParticle")); // a second coin restarts it
    EXPECT_LT(sparkle->transform().localScale().x, 1.0f);
    rt.runFor(0.2);
    // This is 0.4 seconds after the first coin but 0.2 after the second. A flash lasts less than
    // 0.35 seconds, as the last check shows, so the sparkle is still on only because the second
    // coin restarted it.
    EXPECT_TRUE(sparkle->activeSelf());
    rt.runFor(0.15);
    EXPECT_FALSE(sparkle->activeSelf());
}

} // namespace
