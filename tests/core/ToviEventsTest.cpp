// The event bus: ordered handler lists, removal of the last equal pair, raises that call the
// handlers present when they began.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/ToviEvents.h"

namespace {

// Checks the event bus by letting listeners append lines to one shared log, calls, and comparing
// that log with the expected order. The fixture clears the log before a test, which then adds
// member functions to an event, raises it and reads the log. Two listener methods change the event
// in other while a raise is running, so other has to be set before that raise.
std::vector<std::string> calls;

struct Listener {
    std::string name;
    ToviEvent* other = nullptr; // an event to change while a raise runs
    void Handle(const ToviSender& s, const ToviEventArgs&) {
        calls.push_back(name + ":" + std::string(senderText(s)));
    }
    void Second(const ToviSender&, const ToviEventArgs&) { calls.push_back(name + ":second"); }
    void AddsDuringRaise(const ToviSender&, const ToviEventArgs&) {
        calls.push_back(name + ":adds");
        other->add<&Listener::Handle>(this);
    }
    void RemovesDuringRaise(const ToviSender&, const ToviEventArgs&) {
        calls.push_back(name + ":removes");
        other->remove<&Listener::Handle>(this);
    }
};

class ToviEventsTest : public ::testing::Test {
  protected:
    void SetUp() override { calls.clear(); }
    ToviEvent ev;
    Listener a{"a"}, b{"b"};
};

TEST_F(ToviEventsTest, HandlersRunInListOrderAndDuplicatesRunTwice) {
    ev.add<&Listener::Handle>(&b);
    ev.add<&Listener::Handle>(&a);
    ev.add<&Listener::Handle>(&b);
    ev.raise(std::string("x"));
    EXPECT_THAT(calls, ::testing::ElementsAre("b:x", "a:x", "b:x"));
}

TEST_F(ToviEventsTest, RemoveTakesTheLastEqualPairAndIgnoresStrangers) {
    ev.add<&Listener::Handle>(&a);
    ev.add<&Listener::Second>(&a);
    ev.add<&Listener::Handle>(&a);
    ev.remove<&Listener::Handle>(&b); // never added: nothing changes
    ev.remove<&Listener::Second>(&b);
    // The list is Handle, Second, Handle at this point. Taking out the last Handle leaves "a:"
    // before "a:second"; taking out the first would swap the two.
    ev.remove<&Listener::Handle>(&a); // the last of the two equal pairs goes
    ev.raise();
    EXPECT_THAT(calls, ::testing::ElementsAre("a:", "a:second"));
}

TEST_F(ToviEventsTest, ARaiseCallsTheHandlersPresentWhenItBegan) {
    a.other = &ev;
    ev.add<&Listener::AddsDuringRaise>(&a);
    ev.raise();
    // Handle is in the list by now, but this raise does not reach it. Had it run, the log would
    // also hold "a:", because the raise has no sender text.
    EXPECT_THAT(calls, ::testing::ElementsAre("a:adds"));
    calls.clear();

    ToviEvent ev2;
    b.other = &ev2;
    ev2.add<&Listener::RemovesDuringRaise>(&b);
    ev2.add<&Listener::Handle>(&b);
    ev2.raise(std::string("y"));
    // Handle was removed before its turn and still runs, so removal takes effect from the next
    // raise on. Only the list itself has shrunk, from two handlers to one.
    EXPECT_THAT(calls, ::testing::ElementsAre("b:removes", "b:y"));
    EXPECT_EQ(ev2.size(), 1u);
}

TEST_F(ToviEventsTest, SendersCarryTextIntegersOrNothing) {
    EXPECT_EQ(senderText(ToviSender(std::string("Coin"))), "Coin");
    // An integer sender gives empty text, not "5", so handlers that read text cannot tell it from
    // an empty sender.
    EXPECT_EQ(senderText(ToviSender(5)), "");
    EXPECT_FALSE(senderIsText(ToviSender()));
    ToviEvent empty;
    empty.raise(std::string("nobody listens")); // returns at once
    EXPECT_TRUE(calls.empty());
}

} // namespace
