/*
 * Pins down how listeners are registered, called and dropped, above all when a listener changes
 * the dispatcher in the middle of a dispatch. addEventListener returns a handle that owns the
 * subscription, so a test has to keep it, alone or in a Subscriptions collection, for the listener
 * to stay registered. Listeners append to a list of calls whose order and content are then
 * compared. The fixture captures the trace log around each test, which lets one of them read what
 * was logged for listeners that throw.
 */
#include "platform/events/EventDispatcher.h"
#include "platform/log/TraceLog.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tribolan {
namespace {

class EventDispatcherTest : public ::testing::Test {
protected:
    // Both settings are static and so shared by the whole process; TearDown has to undo them or
    // they would leak into later tests.
    void SetUp() override {
        TraceLog::setQuiet(true);
        TraceLog::startCapture();
    }
    void TearDown() override {
        TraceLog::stopCapture();
        TraceLog::setQuiet(false);
    }

    // GoogleTest builds a new fixture object for each test, so this list starts out empty.
    std::vector<std::string> calls;
};

TEST_F(EventDispatcherTest, ListenersHearOnlyTheirOwnObjectAndType) {
    EventDispatcher a, b;
    Subscriptions subs;
    subs += a.addEventListener("ping", [&](const Event&) { calls.push_back("a ping"); });
    subs += a.addEventListener("pong", [&](const Event&) { calls.push_back("a pong"); });
    subs += b.addEventListener("ping", [&](const Event&) { calls.push_back("b ping"); });

    a.dispatchEvent("ping");

    EXPECT_EQ(calls, (std::vector<std::string>{"a ping"}));
}

TEST_F(EventDispatcherTest, EventCarriesTargetAndCurrentTargetAndReportsFlagsBack) {
    EventDispatcher source, other;
    const EventDispatcher* seenTarget = nullptr;
    const EventDispatcher* seenCurrent = nullptr;
    // The listener gets a const event and can still set its flags, and the caller reads them from
    // its own event after the dispatch.
    auto h = source.addEventListener("x", [&](const Event& e) {
        seenTarget = e.target;
        seenCurrent = e.currentTarget;
        e.stopPropagation();
        e.preventDefault();
    });

    Event event;
    event.type = "x";
    event.target = &other; // a bubbling event keeps its original target
    source.dispatchEvent(event);

    EXPECT_EQ(seenTarget, &other);
    EXPECT_EQ(seenCurrent, &source);
    EXPECT_TRUE(event.propagationStopped);
    EXPECT_TRUE(event.defaultPrevented);

    // Dispatching by type name leaves no target preset, so the dispatcher itself becomes the
    // target.
    source.dispatchEvent("x");
    EXPECT_EQ(seenTarget, &source);
}

TEST_F(EventDispatcherTest, ListenerRemovedDuringDispatchIsNotCalledAfterwards) {
    EventDispatcher d;
    // Declared ahead of the first listener, which captures it by reference, and filled only after
    // that listener is registered.
    ListenerHandle second;
    auto first = d.addEventListener("e", [&](const Event&) {
        calls.push_back("first");
        second.reset();
    });
    second = d.addEventListener("e", [&](const Event&) { calls.push_back("second"); });
    auto third = d.addEventListener("e", [&](const Event&) { calls.push_back("third"); });

    // Two rounds show that "second" is gone for good and that "third" is not skipped when the
    // entry before it disappears.
    d.dispatchEvent("e");
    d.dispatchEvent("e");

    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "first", "third"}));
    EXPECT_EQ(d.listenerCount("e"), 2u);
}

TEST_F(EventDispatcherTest, ListenerMayRemoveItselfWhileRunning) {
    EventDispatcher d;
    ListenerHandle self;
    std::string captured = "kept alive";
    // The string is captured by value and so lives inside the closure. If the reset freed the
    // closure at once, the push after it would read destroyed memory.
    self = d.addEventListener("e", [&, captured](const Event&) {
        self.reset();
        // The closure still exists although its subscription is gone.
        calls.push_back(captured);
    });

    d.dispatchEvent("e");
    d.dispatchEvent("e");

    EXPECT_EQ(calls, (std::vector<std::string>{"kept alive"}));
    EXPECT_FALSE(d.hasEventListener("e"));
}

TEST_F(EventDispatcherTest, ListenerAddedDuringDispatchWaitsForTheNextOne) {
    EventDispatcher d;
    Subscriptions added;
    auto h = d.addEventListener("e", [&](const Event&) {
        calls.push_back("outer");
        // The handle must be stored, because dropping it here would unsubscribe the new listener
        // straight away.
        added += d.addEventListener("e", [&](const Event&) { calls.push_back("added"); });
    });

    d.dispatchEvent("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer"}));

    calls.clear();
    d.dispatchEvent("e");
    // This round also registers a further "added" listener, which again has to wait; without that
    // rule the list would hold "added" twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "added"}));
}

TEST_F(EventDispatcherTest, NestedDispatchOfTheSameTypeKeepsTheOuterLoopIntact) {
    EventDispatcher d;
    int depth = 0;
    Subscriptions subs;
    subs += d.addEventListener("e", [&](const Event&) {
        calls.push_back("a" + std::to_string(depth));
        // The counter rises before the nested call, so the inner run sees 1 and does not dispatch
        // again; otherwise the recursion would have no end.
        if (depth++ == 0) d.dispatchEvent("e");
    });
    subs += d.addEventListener("e", [&](const Event&) { calls.push_back("b"); });

    d.dispatchEvent("e");

    // The outer "a0" starts a nested round giving "a1" and "b", and only then does the outer round
    // go on to its own "b".
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b", "b"}));
}

TEST_F(EventDispatcherTest, ThrowingListenersAreLoggedAndTheOthersStillRun) {
    EventDispatcher d;
    Subscriptions subs;
    subs +=
        d.addEventListener("boom", [&](const Event&) { throw std::runtime_error("bad state"); });
    subs += d.addEventListener("boom", [&](const Event&) { calls.push_back("after std"); });
    // An int is not a std::exception, so this one gets past a handler for standard exceptions and
    // needs a catch-all.
    subs += d.addEventListener("boom", [&](const Event&) { throw 42; });
    subs += d.addEventListener("boom", [&](const Event&) { calls.push_back("after int"); });

    d.dispatchEvent("boom");

    EXPECT_EQ(calls, (std::vector<std::string>{"after std", "after int"}));
    EXPECT_TRUE(TraceLog::capturedContains("Exception in listener of boom: bad state"));
    // One log entry for each of the two throwing listeners, including the one that has no message
    // to show.
    EXPECT_EQ(TraceLog::captured().size(), 2u);
}

TEST_F(EventDispatcherTest, HandleUnsubscribesOnDestructionAndReset) {
    EventDispatcher d;
    {
        // The handle dies at the end of the block, which alone must end the subscription.
        auto scoped = d.addEventListener("e", [&](const Event&) { calls.push_back("scoped"); });
        EXPECT_TRUE(scoped.active());
    }
    auto h = d.addEventListener("e", [&](const Event&) { calls.push_back("reset"); });
    h.reset();
    h.reset(); // idempotent

    d.dispatchEvent("e");

    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(h.active());
    EXPECT_FALSE(d.hasEventListener("e"));
}

TEST_F(EventDispatcherTest, MovedHandleKeepsTheSubscriptionAndAssignmentReleasesTheOldOne) {
    EventDispatcher d;
    auto a = d.addEventListener("e", [&](const Event&) { calls.push_back("a"); });
    ListenerHandle moved = std::move(a);
    a.reset(); // the moved-from handle owns nothing
    EXPECT_TRUE(moved.active());

    // Assigning over an active handle ends the subscription it held, so "a" is unsubscribed and
    // just one listener remains.
    moved = d.addEventListener("e", [&](const Event&) { calls.push_back("b"); });
    d.dispatchEvent("e");

    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    EXPECT_EQ(d.listenerCount("e"), 1u);
}

TEST_F(EventDispatcherTest, HandleOutlivingItsDispatcherIsHarmless) {
    ListenerHandle h;
    Subscriptions subs;
    {
        EventDispatcher d;
        h = d.addEventListener("e", [](const Event&) {});
        subs += d.addEventListener("e", [](const Event&) {});
    }
    // The handle notices that its dispatcher is gone, so the reset and the clear below must not
    // reach into the dead object.
    EXPECT_FALSE(h.active());
    h.reset();
    subs.clear();
}

TEST_F(EventDispatcherTest, DispatcherDestroyedByItsOwnListenerStopsCleanly) {
    auto owner = std::make_unique<EventDispatcher>();
    Subscriptions subs;
    // The dispatcher is destroyed while its own dispatchEvent is still running. Once the listener
    // returns, the loop has to find that out without reading any member.
    subs += owner->addEventListener("close", [&](const Event&) {
        calls.push_back("closing");
        owner.reset();
    });
    subs += owner->addEventListener("close", [&](const Event&) { calls.push_back("late"); });

    owner->dispatchEvent("close");

    EXPECT_EQ(owner, nullptr);
    // A dead object's remaining listeners are not called.
    EXPECT_EQ(calls, (std::vector<std::string>{"closing"}));
    subs.clear();
}

TEST_F(EventDispatcherTest, RemoveAllDuringDispatchSilencesTheRest) {
    EventDispatcher d;
    Subscriptions subs;
    subs += d.addEventListener("e", [&](const Event&) {
        calls.push_back("first");
        // The handles in subs are still held here: the registrations end from the dispatcher's
        // side, during the loop that walks them.
        d.removeAllEventListeners();
    });
    subs += d.addEventListener("e", [&](const Event&) { calls.push_back("second"); });

    d.dispatchEvent("e");

    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(d.listenerCount("e"), 0u);
}

TEST_F(EventDispatcherTest, SubscriptionsReleaseTogether) {
    EventDispatcher d;
    Subscriptions subs;
    subs += d.addEventListener("a", [](const Event&) {});
    subs += d.addEventListener("b", [](const Event&) {});
    EXPECT_EQ(subs.size(), 2u);

    subs.clear();

    EXPECT_FALSE(d.hasEventListener("a"));
    EXPECT_FALSE(d.hasEventListener("b"));
}

} // namespace
} // namespace tribolan
