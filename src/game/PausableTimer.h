#pragma once
// PausableTimer: a repeating timer whose interval is drawn from a delay function each
// time it starts, and which can be paused and resumed. Resuming runs a whole interval
// of the length remembered at the pause: the time spent before the pause is lost, so a
// call that was almost due comes a full interval later.
//
// Raises: timer (each tick) through onTick.

#include "platform/time/Timer.h"

#include <functional>

namespace tribolan {

class PausableTimer {
public:
    using DelayFunction = std::function<int()>;

    /// The first interval is one call of the delay function; repeatCount 0 ticks for ever.
    PausableTimer(Scheduler& scheduler, DelayFunction initTimer, int repeatCount = 0);

    /// Draws a new interval and starts; a running timer restarts its interval from zero.
    void start();
    /// Stops and remembers the current interval length.
    void pauseTimer();
    /// start(), then a whole interval of the remembered length from now.
    void unpauseTimer();
    void stop() { timer_.stop(); }
    /// Stops and clears the tick count.
    void reset() { timer_.reset(); }

    bool running() const { return timer_.running(); }
    /// The current interval length (ms).
    int64_t delay() const { return timer_.delay(); }
    int64_t remainingTime() const { return remainingTime_; }
    int currentCount() const { return timer_.currentCount(); }

    /// Subscribes to the ticks; keep the handle to stay subscribed.
    [[nodiscard]] ListenerHandle onTick(std::function<void()> handler);

private:
    DelayFunction initTimer_;
    Timer timer_;
    int64_t remainingTime_ = 0;
};

} // namespace tribolan
