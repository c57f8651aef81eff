/*
 * Checks timers, delays and frame callbacks driven by a scheduler, along with date parsing. Time
 * comes from a virtual clock that moves only when told to, and nothing fires until
 * scheduler.update() runs, so each test advances the clock first and then updates. Delays and
 * frame callbacks live as long as their handles, which is why the tests keep them in variables.
 */
#include "platform/time/Timer.h"
#include "platform/time/Clock.h"
#include "platform/time/DateTime.h"
#include "platform/time/Scheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tribolan {
namespace {

class TimerTest : public ::testing::Test {
protected:
    // Moves time in frames of at most step milliseconds and updates after each. The last frame is
    // cut short so that the total is exact: 100 becomes 33, 33, 33 and 1.
    void advance(int64_t ms, int64_t step = 33) {
        for (int64_t done = 0; done < ms;) {
            int64_t d = std::min(step, ms - done);
            clock.advance(d);
            done += d;
            scheduler.update();
        }
    }
    // Must stay above the scheduler, which is built from it.
    VirtualClock clock;
    Scheduler scheduler{clock};
};

TEST_F(TimerTest, RepeatCountTicksThenCompletes) {
    Timer timer(scheduler, 100, 3);
    std::vector<int> ticks;
    int completes = 0;
    auto a = timer.addEventListener(events::TIMER,
                                    [&](const Event&) { ticks.push_back(timer.currentCount()); });
    auto b = timer.addEventListener(events::TIMER_COMPLETE, [&](const Event&) { ++completes; });
    timer.start();
    EXPECT_TRUE(timer.running());
    // One millisecond short of the first tick, to show that the delay isn't rounded down to a
    // frame.
    advance(99);
    EXPECT_TRUE(ticks.empty());
    advance(1000);
    EXPECT_EQ(ticks, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(timer.running());
}

TEST_F(TimerTest, TicksKeepTheirRhythmOnLateFrames) {
    Timer timer(scheduler, 100);
    std::vector<int64_t> at;
    auto a =
        timer.addEventListener(events::TIMER, [&](const Event&) { at.push_back(clock.millis()); });
    timer.start();
    advance(400, 70); // frames at 70, 140, ... : ticks due at 100, 200, 300, 400
    EXPECT_EQ(at.size(), 4u);
    // A single big jump fires every due tick.
    clock.advance(1000);
    scheduler.update();
    // Ten more ticks for the 1000 ms, all fired in one update.
    EXPECT_EQ(at.size(), 14u);
}

TEST_F(TimerTest, StopKeepsCountResetClearsIt) {
    Timer timer(scheduler, 50);
    timer.start();
    // Ticks at 50 and 100; the 20 ms left over are lost when the timer stops, so the restart needs
    // the full 50 again.
    advance(120);
    EXPECT_EQ(timer.currentCount(), 2);
    timer.stop();
    advance(500);
    EXPECT_EQ(timer.currentCount(), 2);
    timer.start(); // counts the delay from now
    advance(49);
    EXPECT_EQ(timer.currentCount(), 2);
    advance(1);
    EXPECT_EQ(timer.currentCount(), 3);
    timer.reset();
    EXPECT_EQ(timer.currentCount(), 0);
    EXPECT_FALSE(timer.running());
}

TEST_F(TimerTest, ListenerMayStopOrDestroyTheTimer) {
    auto timer = std::make_unique<Timer>(scheduler, 10);
    int ticks = 0;
    auto a = timer->addEventListener(events::TIMER, [&](const Event&) {
        ++ticks;
        // After this call the timer is gone, so the code that sent the tick must not touch it
        // again, nor schedule the next one.
        timer.reset(); // destroys the timer inside its own tick
    });
    timer->start();
    advance(100);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, ZeroDelayDoesNotLoop) {
    Timer timer(scheduler, 0);
    timer.start();
    clock.advance(5);
    scheduler.update();
    // A delay of 0 behaves like 1 ms: five ticks for 5 ms, where a true zero would never let
    // update return.
    EXPECT_EQ(timer.currentCount(), 5);
}

TEST_F(TimerTest, DelaysFireInTimeOrderAndCancelWithTheirHandle) {
    std::vector<int> order;
    auto late = scheduler.delay(300, [&] { order.push_back(3); });
    auto early = scheduler.delay(100, [&] { order.push_back(1); });
    auto tie = scheduler.delay(100, [&] { order.push_back(2); });
    auto cancelled = scheduler.delay(200, [&] { order.push_back(99); });
    cancelled.reset();
    {
        auto dropped = scheduler.delay(150, [&] { order.push_back(98); });
    }
    clock.advance(1000);
    scheduler.update();
    // Equal due times keep the order in which they were requested, so 1 comes before 2. The delay
    // of 300 was requested first but fires last.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(early.pending());
}

TEST_F(TimerTest, FrameCallbackRunsEachUpdateUntilDropped) {
    int frames = 0;
    auto handle = scheduler.onFrame([&] { ++frames; });
    scheduler.update();
    scheduler.update();
    handle.reset();
    scheduler.update();
    EXPECT_EQ(frames, 2);
}

TEST_F(TimerTest, ThrowingCallbackIsContained) {
    int after = 0;
    // Due at the same time as b but requested earlier, so it throws first; b must still run in the
    // same update.
    auto a = scheduler.delay(1, [] { throw std::runtime_error("boom"); });
    auto b = scheduler.delay(1, [&] { ++after; });
    clock.advance(1);
    scheduler.update();
    EXPECT_EQ(after, 1);
}

TEST(DateTimeTest, ParsesStoredFormsAndOrders) {
    // Month and day may lack their leading zero when read; toIsoString writes it back.
    auto a = DateTime::parse("2015-3-7 21:05:09");
    auto b = DateTime::parse("2015-03-07 21:05:10");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->hour, 21);
    EXPECT_EQ(a->minute, 5);
    EXPECT_LT(*a, *b);
    EXPECT_EQ(a->toIsoString(), "2015-03-07 21:05:09");
    EXPECT_TRUE(DateTime::parse("2016-01-01"));
    // The shape is right, but the day doesn't exist in that month, so the calendar is checked as
    // well.
    EXPECT_FALSE(DateTime::parse("2015-02-30 10:00:00"));
    EXPECT_FALSE(DateTime::parse("3/7/2015 9:05:09 PM"));
    EXPECT_FALSE(DateTime::parse(""));
}

TEST(DateTimeTest, VirtualClockReadsTheLocalTimeItWasSetTo) {
    VirtualClock clock;
    clock.setLocalNow({2026, 12, 23, 7, 58, 0});
    clock.advance(61000);
    // 61 seconds after 7:58:00, so the seconds carry into the minute.
    EXPECT_EQ(clock.localNow(), (DateTime{2026, 12, 23, 7, 59, 1}));
}

} // namespace
} // namespace tribolan
