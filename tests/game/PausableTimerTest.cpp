/*
 * Checks when a pausable timer ticks and how long its intervals are, on a virtual clock. The
 * fixture hands out a known cycle of lengths, so each expected delay shows how many draws were
 * made, and advance() brings the clock to just before and then onto the due moment.
 */
#include "game/PausableTimer.h"

#include <gtest/gtest.h>

namespace tribolan {
namespace {

class PausableTimerTest : public ::testing::Test {
protected:
    int ticks = 0;
    VirtualClock clock;
    Scheduler scheduler{clock};
    std::vector<int> delays{1000, 2000, 3000};
    size_t drawn = 0;
    // Goes round 1000, 2000, 3000 and back to 1000; every call uses up one length, whether or not
    // the timer runs it.
    PausableTimer::DelayFunction draw = [this] { return delays[drawn++ % delays.size()]; };

    // Single-millisecond steps let a tick be pinned to its exact moment: none after 1999, one
    // after 1 more.
    void advance(int64_t ms) {
        for (int64_t t = 0; t < ms; ++t) {
            clock.advance(1);
            scheduler.update();
        }
    }
};

TEST_F(PausableTimerTest, EachStartDrawsANewInterval) {
    PausableTimer timer(scheduler, draw);
    EXPECT_EQ(timer.delay(), 1000); // the first length is drawn when made
    auto tick = timer.onTick([&] { ++ticks; });
    timer.start();
    EXPECT_EQ(timer.delay(), 2000);
    advance(1999);
    EXPECT_EQ(ticks, 0);
    advance(1);
    EXPECT_EQ(ticks, 1);
}

TEST_F(PausableTimerTest, StartOnARunningTimerRestartsTheIntervalFromZero) {
    PausableTimer timer(scheduler, [] { return 1000; });
    auto tick = timer.onTick([&] { ++ticks; });
    timer.start();
    advance(900);
    // Throws away the 900 ms already run: the tick comes 1900 ms after the first start, not 1000.
    timer.start();
    advance(900);
    EXPECT_EQ(ticks, 0);
    advance(100);
    EXPECT_EQ(ticks, 1);
}

TEST_F(PausableTimerTest, ResumingRunsAWholeIntervalOfTheRememberedLength) {
    PausableTimer timer(scheduler, draw);
    auto tick = timer.onTick([&] { ++ticks; });
    timer.start(); // 2000 ms
    advance(1990); // the call was almost due
    timer.pauseTimer();
    // The whole length, not the 10 ms that were left.
    EXPECT_EQ(timer.remainingTime(), 2000);
    advance(5000);
    EXPECT_EQ(ticks, 0);
    timer.unpauseTimer(); // draws (3000) but then runs the remembered 2000 from now
    EXPECT_EQ(timer.delay(), 2000);
    advance(1999);
    EXPECT_EQ(ticks, 0);
    advance(1);
    EXPECT_EQ(ticks, 1);
}

TEST_F(PausableTimerTest, ARepeatCountOfOneTicksOnce) {
    PausableTimer timer(
        scheduler, [] { return 500; }, 1);
    auto tick = timer.onTick([&] { ++ticks; });
    timer.start();
    // Long enough for four intervals of 500 ms, so a repeat would show.
    advance(2000);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.running());
    timer.reset();
    EXPECT_EQ(timer.currentCount(), 0);
}

} // namespace
} // namespace tribolan
